#pragma once
// What the master-data editors share: one or two read-only lists (grids over data
// sets), a hidden entry panel per list that new and edit fill, a save that checks,
// writes and reopens the list, a cancel that only hides the panel; a browse state
// and an edit state of the toolbar. Each editor describes its lists, panels and
// buttons and writes its own checks and columns through the core.
//
//   class Ttakhfif : public MasterEditor { … };
//   Ttakhfif::Ttakhfif() : MasterEditor("Ttakhfif", "منابع تخفيف") {
//       List = dataSet("ADOQuery1");
//       DBGrid2 = grid("DBGrid2", List, {{"code", "كد"}, {"name", "منابع تخفيف"}});
//       Panel1 = panel("Panel1", …);
//       addSheet(List, DBGrid2, Panel1);
//       setStates({"ToolButton1", "ToolButton3", "ToolButton10"}, {"ToolButton2", "ToolButton4"});
//   }

#include "core/database/dataset.h"
#include "core/database/editedvalues.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

class ActionTable;
class EditedRow;
class QKeyEvent;
class MaskEdit;

class MasterEditor : public QDialog {
    Q_OBJECT
public:
    // "new" while a new row is entered, "edit" while a row is edited, else empty.
    QString EditMode;
    ActionTable *ActionList1 = nullptr;

    // The list new, edit and save work on (0 the upper or only list, 1 the lower).
    int activeList() const { return m_active; }
    void setActiveList(int sheet);
    bool panelOpen() const;

    // A letter of the Arabic-script code page (codes 199 to 237 and 129, 141, 142,
    // 144, 194, 196), a Latin letter, and with digits a digit: what typing on a
    // grid adds to its search text.
    static bool isSearchLetter(QChar c);
    // Typing on a grid: an ASCII digit adds to code and a search letter to name, Backspace
    // takes the last character off each that has one (name first); every change calls
    // reopen(text, byCode). False for any other key, which the caller handles.
    static bool typeToSearch(QKeyEvent *key, QString &code, QString &name,
                             const std::function<void(const QString &text, bool byCode)> &reopen);

protected:
    MasterEditor(const QString &name, const QString &caption, QWidget *parent = nullptr);

    // Building blocks; each gets objectName name.
    DataSet *dataSet(const char *name);
    // A read-only grid over set showing the given columns under their titles.
    QTableView *grid(const char *name, DataSet *set, const QList<QPair<QString, QString>> &columns);
    // A framed group of boxes under a caption; box() and check() add to it.
    QFrame *frame(const char *name, const QString &caption);
    // A hidden entry panel with its "ذخيره" and "انصراف" buttons (the form's save and cancel).
    QFrame *panel(const char *name, const QString &caption, const char *saveName, const char *cancelName);
    QLineEdit *box(QFrame *panel, const char *name, const QString &label, int width = 0);
    QCheckBox *check(QFrame *panel, const char *name, const QString &label);
    // Several check boxes, each after its label, side by side on one row (a panel of
    // many boxes keeps within its form's height so).
    QList<QCheckBox *> checks(QFrame *panel, const QList<QPair<const char *, QString>> &named);
    // A code box and its name box side by side on one row.
    std::pair<QLineEdit *, QLineEdit *> codeNameBoxes(QFrame *panel, const char *codeName, const char *nameName,
                                                      const QString &label);
    MaskEdit *dateBox(QFrame *panel, const char *name, const QString &label);
    // Puts a widget on a panel's next free row with its label.
    void addRow(QFrame *panel, const QString &label, QWidget *w, QWidget *extra = nullptr);
    QPushButton *saveButton(const QFrame *panel) const;
    QPushButton *cancelButton(const QFrame *panel) const;

    // A list: its data set, grid and panel. The first added is list 0.
    int addSheet(DataSet *set, QTableView *grid, QFrame *panel);
    DataSet *setOf(int sheet) const { return m_sheets[sheet].set; }
    QTableView *gridOf(int sheet) const { return m_sheets[sheet].grid; }
    QFrame *panelOf(int sheet) const { return m_sheets[sheet].panel; }

    // The toolbar buttons enabled in the browse state and in the edit state.
    void setStates(const QStringList &browse, const QStringList &edit);
    void browseState();
    void editState();

    // New or edit: EditMode := mode, the list's panel shown, every grid and every
    // control of the form outside the entry panels (the choice of a list, a search)
    // disabled until the panel closes, the edit state, focus on first.
    void openPanel(int sheet, const QString &mode, QWidget *first);
    // After a save or a cancel: panels hidden, the browse state, grids enabled, the
    // grid of the list focused; the edit open ends.
    void closePanel(int sheet);
    // An edit of the current row of sheet's list, a row of table keyed by keyColumn:
    // the row read as stored (the list's row takes the values read), held until the
    // panel closes. again is the editor's edit of that list (the row read, its boxes
    // filled): a save refused because another workstation changed the row runs it
    // again on the row as now stored; a row gone closes the panel.
    edited::Stored openEdit(int sheet, const QString &table, const QString &keyColumn, std::function<void()> again);
    // The list of problems in Tmymsg1 under title; true when there was one.
    bool showProblems(const QString &title, const QStringList &problems);

    // Reopens a data set on its last statement and moves to the row whose column
    // holds value (the first row when none does).
    static void reopenAt(DataSet *set, const QString &column, const QVariant &value);
    // Shows only the rows of sheet whose column contains text (empty: every row).
    void filterRows(int sheet, const QString &column, const QString &text);

    // Enter and Down move along forward; Up moves each box to its entry in back.
    void order(const QList<QWidget *> &forward);
    void move(QWidget *from, int key, QWidget *to);

    // Hooks of the editors.
    virtual void editRow() {}                                // double-click on a grid
    virtual void saveRow() {}                                // a panel's save button
    virtual void cancelRow() {}                              // a panel's cancel button
    virtual bool gridKey(int sheet, QKeyEvent *) { return false; }  // a key typed on a grid; true: taken
    virtual void listActivated(int) {}                       // a grid entered or clicked

    void keyPressEvent(QKeyEvent *event) override;  // Escape does nothing
    // The grids' column titles set again: a shared data set may carry another form's.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> entryPanels() const;
    struct Sheet {
        DataSet *set;
        QTableView *grid;
        QFrame *panel;
        EditedRow *edit = nullptr;  // made at the list's first edit
    };
    QList<Sheet> m_sheets;
    QList<std::function<void()>> m_titles;
    int m_active = 0;
    bool m_holdActive = false;
    bool m_entering = false;  // a panel opened for a new row or an edit, until it closes
    QStringList m_browse, m_edit;
    QHash<QWidget *, QHash<int, QWidget *>> m_moves;
};
