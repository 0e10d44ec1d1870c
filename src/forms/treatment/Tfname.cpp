/*
 * A code-and-name picker shown modally by Pick. Pick opens the caller's SQL on list against the
 * Dent database, selects the first row and runs the dialog. The grid's current row is copied into
 * list's record number as it moves, so Pick can read the chosen row's fields after the dialog
 * closes. answer stores the choice in letter().PickAccepted before closing, and Pick tests that
 * flag rather than the dialog result.
 */
#include "forms/treatment/Tfname.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/shell/mastdata.h"
#include "forms/shell/grid.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/modal.h"
#include "forms/treatment/Tletter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Tfname &fname() { return oneForm<Tfname>(); }

Tfname::Tfname(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tfname"));
    setLayoutDirection(Qt::RightToLeft);
    list = new DataSet(this);
    list->setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    list->setTitle(QStringLiteral("name"), QStringLiteral("نام"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(list);
    setUpGrid(DBGrid1);
    DBGrid1->installEventFilter(this);
    // Keeps the data set's current record in step with the grid cursor; Pick reads code and name
    // at that record.
    platform::onSignal(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { list->setRecNo(i.row()); });
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto picture = [this](const char *name, int image) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(FmDefination().ImageList1->icon(image));
        b->setAutoRaise(true);
        return b;
    };
    Image1 = picture("Image1", ImageList::Accept);
    Image2 = picture("Image2", ImageList::Cancel);
    platform::onSignal(Image1, &QToolButton::clicked, this, [this] { answer(true); });
    platform::onSignal(Image2, &QToolButton::clicked, this, [this] { answer(false); });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("جستجو براساس نام:"), this));
    top->addWidget(Edit1, 1);
    top->addWidget(Image1);
    top->addWidget(Image2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(DBGrid1, 1);
    resize(420, 360);
}

// Any non-modifier key on the grid closes the picker: Enter or Return accepts, anything else
// cancels. Shift, Control, Alt and Meta return false so they reach the grid.
bool Tfname::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return false;
        answer(key == Qt::Key_Return || key == Qt::Key_Enter);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The flag is written before done so that Pick, resuming after modal::exec, sees the answer.
void Tfname::answer(bool accepted) {
    letter().PickAccepted = accepted;
    done(accepted ? Accepted : Rejected);
}

std::optional<letters::Entry> Tfname::Pick(const QString &sql) {
    list->setDatabase(mastdata().Dent);
    list->open(sql);
    Edit1->clear();
    // Reset before showing so a picker closed any other way than answer counts as cancelled.
    letter().PickAccepted = false;
    if (list->recordCount() > 0) DBGrid1->selectRow(0);
    DBGrid1->setFocus();
    modal::exec(*this);
    // None when not accepted, when the list has no rows, or when there is no current record.
    if (!letter().PickAccepted || list->isEmpty() || list->recNo() < 0) return std::nullopt;
    return letters::Entry{list->field(QStringLiteral("code")).toLongLong(), list->field(QStringLiteral("name")).toString()};
}
