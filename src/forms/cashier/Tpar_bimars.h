#pragma once
// The payments of a visit (direct mode) or the cash-desk slips of its file, in a
// read-only grid that sorts by a clicked column.

#include <QDialog>

class QLabel;
class QTableView;

class Tpar_bimars : public QDialog {
    Q_OBJECT
public:
    explicit Tpar_bimars(QWidget *parent = nullptr);

    QTableView *DBGrid1;
    QLabel *StatusBar1[3];

    // Reads the list (cash desk: the slips of fileNo; else the payment rows of rid2)
    // into mastdata().ADOQuery3 and shows the form modally.
    int ShowPayments(bool cashDesk, qint64 rid2, qint64 fileNo);

protected:
    void reject() override;  // Esc does nothing; F10 closes
};

Tpar_bimars &par_bimars();
