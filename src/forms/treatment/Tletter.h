#pragma once
// Letters and certificates: templates kept in groups, a template's body merged
// with one patient's values, the six parts edited and saved, new templates (Tnew),
// deletion (Tqus) and the printout (Tview_l). Logic in core/treatment/letters.

#include "core/treatment/letters.h"

#include <QDialog>
#include <optional>
#include <tuple>

class ActionTable;
class EditedRow;
class QAction;
class QEvent;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSqlDatabase;
class QPushButton;
class QToolButton;

class Tletter : public QDialog {
    Q_OBJECT
public:
    explicit Tletter(QWidget *parent = nullptr);

    // The answer of the name picker Tfname.
    quint8 PickAccepted = 0;

    QLineEdit *c_nameh, *n_nameh;
    QListWidget *sub, *code_sub;  // template titles and (hidden) their numbers
    EditedRow *Opened;            // the template an edit opened, until it is saved or left
    QPlainTextEdit *titr, *onvan, *matn_n, *emza, *ronevesht, *pavaraghi;
    QPushButton *m1, *m2;
    QListWidget *field, *ListBox1;     // fields of the field group (ticks) and (hidden) their columns
    QCheckBox *all;
    QListWidget *w_space, *ListBox2;   // the letter's fields and (hidden) their columns
    QPushButton *BitBtn4, *BitBtn2, *up, *move, *down;
    QLineEdit *Edit1;                  // file number
    QToolButton *SpeedButton1;         // merge
    QAction *N_edit, *N_font, *N_delete;  // the edit menu's entries
    ActionTable *ActionList1;

    int Show();
    void FormShow();
    void c_namehChange();
    bool c_namehExit();
    void subClick();
    void BitBtn4Click();
    void BitBtn2Click();
    void allClick();
    void w_spaceClick();
    void moveClick();
    void downClick();
    void SpeedButton1Click();
    void editClick();
    void fontClick();
    void deleteClick();
    void saveClick();
    void viewClick();
    void newClick();
    void closeClick();

    // Shared with Tnew: the name of a code box's row ("" when none or not a number);
    // leaving a code box whose name is empty; the picked signatory or recipient
    // appended to a memo.
    QString nameOf(std::optional<QString> (*lookup)(const QSqlDatabase &, qint64), const QString &code) const;
    bool refuseUnknown(QLineEdit *code, QLineEdit *name);
    void appendPicked(QPlainTextEdit *memo, const QString &table);

    // The six part boxes of a letter made in panel, in this order: titr, onvan,
    // matn_n, emza, ronevesht, pavaraghi (Tab leaves each).
    using Parts = std::tuple<QPlainTextEdit *, QPlainTextEdit *, QPlainTextEdit *, QPlainTextEdit *, QPlainTextEdit *,
                             QPlainTextEdit *>;
    static Parts makeParts(QWidget *panel);
    // Page Down or Insert in a code box: a row picked from list (code, name) through
    // Tfname fills the code box and its name box. True when the key was taken.
    static bool pickOnKey(QEvent *event, QLineEdit *code, QLineEdit *name, const QString &list);

    // The chosen template's number; none without a chosen line.
    std::optional<qint64> chosenTemplate() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The template of code opened for editing, its memos showing it as stored.
    void openTemplate(qint64 code);
    letters::Parts typedParts() const;  // the template's texts as the save reads them
    void showParts(const letters::Parts &parts);
    void listTemplates();  // the templates of the group typed, as stored  // the template's texts into the memos
    QList<QPlainTextEdit *> memos() const;
    void setMemosReadOnly(bool readOnly);
    void setEditing(bool on);
    void forgetTemplate();
    void swapLines(int a, int b);
};

Tletter &letter();
