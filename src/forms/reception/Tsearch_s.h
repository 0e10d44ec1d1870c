#pragma once
// The multi-select pick list: a code-and-name list in which rows are ticked with
// Space or a click, the ticks kept in the SELECTION column of the listed table; and,
// as a second use, the panel of a visit's unpaid charges from which one is chosen.
//
// Multi-select (reception's medical history, the treatment record's remarks):
//     if (auto codes = search_s().PickMany("d_savabegh_pezeshki"))   // nullopt: cancelled
//         for (int code : *codes) …                                  // ticked rows, in the list's order
// PickMany resets the table's ticks, lists its rows by name, shows the form and
// gives the ticked codes when accepted. Only the tables of tickTables() are listed;
// any other name is refused (db::Error) before anything is written.
//
// Charges (the case bill): fill mastdata().ADOQuery1 with the visit's charges
// (columns row, s_name_f, sahmp, dar_bimar, bedehi, date_moalejeh, stime), then
//     if (search_s().ShowCharges() == 1) … mastdata().ADOQuery1's current row …

#include "core/database/dataset.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <optional>

class TickListProxy;

class Tsearch_s : public QDialog {
    Q_OBJECT
public:
    explicit Tsearch_s(QWidget *parent = nullptr);

    // The tables whose SELECTION the list may write.
    static const QStringList &tickTables();

    DataSet *ADOQuery1;   // the multi-select list: code, name, selection
    QLabel *Label1;       // "جستجو بر اساس نام:"
    QLineEdit *Edit1;     // name filter of the list
    QTableView *DBGrid1;  // the list, whole rows
    QToolButton *Image1;  // accept

    QWidget *P_daryaft;      // the charge panel, hidden unless ShowCharges shows it
    QLabel *Label2;          // "جستجو بر اساس نام:"
    QLineEdit *Edit2;        // second filter box (filters the multi-select list)
    QTableView *DBGrid_dar;  // mastdata().ADOQuery1: the visit's charges
    QToolButton *Image3;     // accept a charge
    QToolButton *Image4;     // cancel

    // Multi-select: sets mastdata().LookupTable to table, SELECTION := 0 on all its
    // rows and opens the list (code, name, selection ordered by name). Throws
    // db::Error for a table not in tickTables(), writing nothing.
    void Open(const QString &table);
    // Shows the form modally and gives mastdata().SearchOk.
    int Show();
    // The codes of the ticked rows of the whole list, in its order.
    QList<int> Ticked() const;
    // Open, Show and Ticked in one: nullopt when cancelled.
    std::optional<QList<int>> PickMany(const QString &table);

    // Charges: widens the form to 656 pixels, shows the charge panel, shows the form
    // modally, then hides the panel and narrows the form to 391 pixels. Gives
    // SearchOk; on 1 the picked charge is mastdata().ADOQuery1's current row.
    int ShowCharges();

    // The list's row at a grid row (filtered view) toggled: selection false becomes
    // true and true false, written back to the table at once.
    void ToggleRow(int gridRow);
    bool isTicked(const QVariant &code) const { return m_ticked.contains(code.toLongLong()); }
    QString table() const { return m_table; }

public slots:
    void ConfirmList();  // Enter, the accept picture: SearchOk := 1, filters removed, close
    void CancelPick();   // Esc: SearchOk := 0, every tick of the table cleared, close
    void ConfirmPick();  // the charge panel's accept: SearchOk := 1, close
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();  // each showing: Edit1 emptied, the focus in the grid in use
    void showChargeColumnsOnly();  // of the charges in the data module's ADOQuery1
    void focusGrid();
    void Edit1Change(const QString &text);
    void DBGrid1KeyPress(QKeyEvent *k);
    void DBGrid_darKeyPress(QKeyEvent *k);
    void writeTick(qint64 code, bool ticked);
    void clearTicks();
    void setFilter(const QString &text);

    TickListProxy *m_list;
    QString m_table;  // one of tickTables(), set by Open
    QSet<qint64> m_ticked;
    bool m_charges = false;
};

Tsearch_s &search_s();
