#pragma once
// The code lookup dialog: the code-and-name list that the caller ran on the data
// module's ADOQuery2, filtered by name as the user types; the answer is
// mastdata().SearchOk (1 accepted, 0 cancelled) and the accepted row.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVariant>
#include <optional>

class NameFilterProxy;

class Tsearch_c : public QDialog {
    Q_OBJECT
public:
    explicit Tsearch_c(QWidget *parent = nullptr);

    struct Pick {
        QVariant code;
        QString name;
    };

    QLabel *Label1;
    QLineEdit *Edit1;           // the filter text
    QTableView *DBGrid1;        // the list: "كد" and "نام"
    QToolButton *Image_ok;      // accept picture
    QToolButton *Image_cancel;  // cancel picture

    // Shows the dialog modally on the rows ADOQuery2 holds and gives SearchOk.
    int Show();
    // Runs the list statement through OpenQuery2, shows the dialog and gives the
    // accepted row: none when cancelled or when no row was current.
    std::optional<Pick> Lookup(const QString &sql, const QVariantMap &params = {});
    // The accepted row of the last showing; none when cancelled or none current.
    std::optional<Pick> Picked() const { return m_picked; }

    // The filtered view over ADOQuery2 that DBGrid1 shows.
    NameFilterProxy *filter() const { return m_filter; }

public slots:
    void Accept();
    void reject() override;  // Escape anywhere, the cancel picture, the close box

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Edit1Change(const QString &text);
    void showColumns();
    void makeFirstRowCurrent();

    NameFilterProxy *m_filter;
    std::optional<Pick> m_picked;
};

Tsearch_c &search_c();
