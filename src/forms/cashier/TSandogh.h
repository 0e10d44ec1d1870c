#pragma once
// The cash-box queue: the queued amounts not yet issued, read again every seven
// seconds (the current row kept; moved to the last row when the number of waiting
// rows changed), one of them shown at a time in a confirmation panel. It writes
// nothing.

#include <QDialog>
#include "forms/shell/storedtextlabel.h"

class DataSet;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;

class TSandogh : public QDialog {
    Q_OBJECT
public:
    explicit TSandogh(QWidget *parent = nullptr);

    DataSet *ADOQuery1;  // the queue
    QTableView *DBGrid1;
    QPushButton *but_sodor, *but_new, *but_exit;  // "صدور", "تازه ها", "خروج"
    QWidget *Panel2;                              // the confirmation panel
    QLabel *l_dar, *l_bar;
    StoredTextLabel *l_name;
    QLabel *l_rid;
    QPushButton *but_ok, *but_cancel;             // "تأييد", "انصراف"
    QTimer *Timer1;
    qint64 ShownCount = 0;  // rows waiting when the form was shown

    void FormShow();
    void Timer1Timer();
    void but_sodorClick();
    void ConfirmClick();  // "تأييد" and "انصراف" alike
    void but_newClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;  // Enter on a row issues it

private:
    void setBrowsing(bool browsing);
};

TSandogh &Sandogh();
