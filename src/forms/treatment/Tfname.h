#pragma once
// The name picker of the letters forms: a code-and-name list the caller names;
// Enter on the list or the accept picture takes the current row, the cancel
// picture or any other key on the list cancels. The answer is letter().PickAccepted.

#include "core/database/dataset.h"
#include "core/treatment/letters.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableView;
class QToolButton;

class Tfname : public QDialog {
    Q_OBJECT
public:
    explicit Tfname(QWidget *parent = nullptr);

    DataSet *list;          // the caller's rows: code, name
    QTableView *DBGrid1;
    QLineEdit *Edit1;       // "جستجو براساس نام:" (emptied on showing; filters nothing)
    QToolButton *Image1;    // accept
    QToolButton *Image2;    // cancel

    // Opens sql on the list, shows the picker and gives the accepted row; none when
    // cancelled or when the list is empty.
    std::optional<letters::Entry> Pick(const QString &sql);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer(bool accepted);
};

Tfname &fname();
