/*
 * Runs the advice grid of one visit with an entry panel below it. OpenAdvice loads the DataSet
 * Advice for the visit number in rid, and each open decides again which grid columns show. The
 * form switches between two modes. In browse the panel is disabled and new, edit and delete are
 * live. In entry only save and cancel are live. Edit opens the current row through EditedRow, a
 * save passes advice::check before advice::save, and each save or delete reopens the data set.
 */
#include "forms/treatment/Ttosieh.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/shownrow.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "core/treatment/visitfiles.h"
#include "forms/shell/checkfailure.h"
#include "core/masterdata/services.h"
#include "forms/shell/grid.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kNothingToEdit = QStringLiteral("اطلاعاتي براي ويرايش وجود ندارد");
const QString kNothingToDelete = QStringLiteral("اطلاعاتي براي حذف وجود ندارد");
const QString kAskDelete = QStringLiteral("آيا مايل به حذف اطلاعات مي باشيد ؟");
const QString kSaved = QStringLiteral("اطلاعات ثبت گرديد");
const QString kEdited = QStringLiteral("اطلاعات ويرايش گرديد");
// The panel's background tells the modes apart: kEntry while typing, kBrowse while browsing.
const QColor kEntry(0xDD, 0xEA, 0xD9);
const QColor kBrowse(0xF3, 0xF9, 0xF2);

// The grid's columns: field and title.
const std::pair<const char *, const char *> kColumns[] = {
    {"service", "كد"},        {"S_name_f", "توصيه"},   {"S_name_l", "توصيه"}, {"dandan_top", "دندان بالا"},
    {"dandan_but", "دندان پايين"}, {"snum", "تعداد"}, {"canal", "طول كانال"}, {"sdate", "تاريخ"},
    {"tozih", "توضيح"},
};
}  // namespace

Ttosieh &tosieh() { return oneForm<Ttosieh>(); }

Ttosieh::Ttosieh(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ttosieh"));
    setLayoutDirection(Qt::RightToLeft);
    Advice = new DataSet(this);
    Advice->setObjectName(QStringLiteral("Advice"));
    for (const auto &[field, title] : kColumns) Advice->setTitle(QLatin1String(field), QString::fromUtf8(title));

    // F2 is new, F4 edit, F3 save, F8 delete, F5 cancel and F10 close. setBrowse and setEntry
    // switch the buttons by the button names given here.
    ActionList1 = new ActionTable(this, {
        {.name = "newClick", .button = "new", .caption = "F2   جديد", .key = Qt::Key_F2,
         .handler = [this] { newClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "virayeshClick", .button = "virayesh", .caption = "F4   ويرايش", .key = Qt::Key_F4,
         .handler = [this] { virayeshClick(); }, .image = ImageList::Edit},
        {.name = "saveClick", .button = "save", .caption = "F3   ذخيره", .key = Qt::Key_F3,
         .handler = [this] { saveClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "delClick", .button = "del", .caption = "حذف F8", .key = Qt::Key_F8,
         .handler = [this] { delClick(); }, .image = ImageList::Delete},
        {.name = "enserafClick", .button = "enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { enserafClick(); }, .testsButton = true, .image = ImageList::Cancel},
        {.name = "b_closeClick", .button = "b_close", .caption = "F10    خروج", .key = Qt::Key_F10,
         .handler = [this] { b_closeClick(); }, .image = ImageList::Close},
    });

    auto *top = new QHBoxLayout;
    SH_P = new QLineEdit(this);
    SH_P->setObjectName(QStringLiteral("SH_P"));
    SH_P->setReadOnly(true);
    rid = new QLineEdit(this);
    rid->setObjectName(QStringLiteral("rid"));
    // rid stays hidden; it holds the visit number that visit() reads.
    rid->hide();
    top->addWidget(new QLabel(QStringLiteral("پرونده:"), this));
    top->addWidget(SH_P);
    top->addStretch(1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Advice);
    setUpGrid(DBGrid1);
    Opened = new EditedRow(DBGrid1, Advice, QStringLiteral("row"), QStringLiteral("d_tosieh"));
    Opened->afterRefusal([this] { virayeshClick(); }, [this] { enserafClick(); });
    platform::onSignal(Advice, &DataSet::afterOpen, this, [this] {
        // Fields are compared in lower case. Of the two service-name columns, only S_name_l shows
        // when zaban is 1 and only S_name_f otherwise; with zaban 2, for example, the grid shows
        // S_name_f.
        const bool latin = mastdata().zaban == 1;
        for (int i = 0; i < Advice->columnCount(); ++i) {
            const QString f = Advice->fieldName(i).toLower();
            bool shown = false;
            for (const auto &c : kColumns) shown = shown || QString::fromLatin1(c.first).toLower() == f;
            if (f == QLatin1String("s_name_f")) shown = !latin;
            if (f == QLatin1String("s_name_l")) shown = latin;
            DBGrid1->setColumnHidden(i, !shown);
        }
        // The current record, if there is one, is selected again, so the grid and data set agree
        // after a reopen.
        if (Advice->recNo() >= 0) DBGrid1->selectRow(Advice->recNo());
    });
    platform::onSignal(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &c) {
        // Moving the grid's current row moves the data set's record, which showCurrentRow, edit
        // and delete all read.
        Advice->setRecNo(c.row());
    });
    // A clicked row is shown as Edit shows it: on an emptied panel, so that nothing
    // of the row shown before stays in a box the new row leaves NULL.
    platform::onSignal(DBGrid1, &QTableView::clicked, this, [this] {
        ResetAdviceEntry();
        showCurrentRow();
    });

    Panel8 = new QFrame(this);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setAutoFillBackground(true);
    auto *g = new QGridLayout(Panel8);
    // A maxLength of 0 leaves the box at Qt's default length.
    auto edit = [this](const char *objectName, int maxLength) {
        auto *e = new QLineEdit(Panel8);
        e->setObjectName(QLatin1String(objectName));
        if (maxLength > 0) e->setMaxLength(maxLength);
        return e;
    };
    c_servic = edit("c_servic", 6);
    n_servic = edit("n_servic", 0);
    tedad = edit("tedad", 5);
    // The four tooth boxes accept only the digits 1 to 8, at most ten of them, for example "1357".
    for (int i = 0; i < 4; ++i) {
        dandan[i] = new QLineEdit(Panel8);
        dandan[i]->setObjectName(QStringLiteral("dandan%1").arg(i + 1));
        dandan[i]->setMaxLength(10);
        dandan[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-8]*")), dandan[i]));
    }
    kanal = edit("kanal", 10);
    c_tozih = edit("c_tozih", 4);
    n_tozih = edit("n_tozih", 100);
    n_tozih->setReadOnly(true);
    date = new MaskEdit(MaskEdit::ShamsiDate10, QStringLiteral("date"), Panel8);
    g->addWidget(new QLabel(QStringLiteral(" توصيه :"), Panel8), 0, 0);
    g->addWidget(c_servic, 0, 1);
    g->addWidget(n_servic, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral(" تعداد  :"), Panel8), 0, 4);
    g->addWidget(tedad, 0, 5);
    g->addWidget(new QLabel(QStringLiteral(" شماره دندان :"), Panel8), 1, 0);
    g->addWidget(dandan[1], 1, 1);
    g->addWidget(dandan[0], 1, 2);
    g->addWidget(dandan[3], 2, 1);
    g->addWidget(dandan[2], 2, 2);
    g->addWidget(new QLabel(QStringLiteral(" طول كانال :"), Panel8), 1, 4);
    g->addWidget(kanal, 1, 5);
    g->addWidget(new QLabel(QStringLiteral(" توضيح :"), Panel8), 3, 0);
    g->addWidget(c_tozih, 3, 1);
    g->addWidget(n_tozih, 3, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral(" تاريخ  :"), Panel8), 3, 4);
    g->addWidget(date, 3, 5);

    fitToColumn(c_servic, QStringLiteral("d_tosieh"), QStringLiteral("service"));
    fitToColumn(tedad, QStringLiteral("d_tosieh"), QStringLiteral("snum"));
    // The service list comes from dentistryServicesSql, passing whether zaban is 1.
    new CodePair(c_servic, n_servic,
                 {.table = QStringLiteral("Services"),
                  .listSql = services::dentistryServicesSql(mastdata().zaban == 1)});
    // This pair does no name check; the textChanged handler below fills n_tozih instead.
    new CodePair(c_tozih, n_tozih, {.table = QStringLiteral("d_tozih"), .check = CodePair::NameCheck::None});
    connect(c_tozih, &QLineEdit::textChanged, this, [this] {
        platform::guarded([this] {
            const QString code = c_tozih->text().trimmed();
            // An emptied code leaves the remark as it was. A non-numeric code becomes 0 through
            // toLongLong, and a code missing from d_tozih gives a null value, which blanks
            // n_tozih.
            if (code.isEmpty()) return;
            const QVariant n = db::scalar(mastdata().Dent, QStringLiteral("SELECT name FROM d_tozih WHERE code = :c"),
                                          {{QStringLiteral("c"), code.toLongLong()}});
            n_tozih->setText(n.toString());
        });
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addLayout(top);
    l->addWidget(DBGrid1, 1);
    l->addWidget(Panel8);
    new EnterToNextControl(this);
    resize(760, 520);
}

// A rid that is not a number gives visit 0.
qint64 Ttosieh::visit() const { return rid->text().trimmed().toLongLong(); }

void Ttosieh::OpenAdvice() {
    Advice->setDatabase(mastdata().Dent);
    Advice->open(advice::listSql(), {{QStringLiteral("rid"), visit()}});
}

void Ttosieh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Every show resets the form, spontaneous ones included.
    platform::guarded([this] { FormShow(); });
}

void Ttosieh::keyPressEvent(QKeyEvent *event) {
    // Escape is swallowed so it cannot reject the dialog; the form is left only through close.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void Ttosieh::FormShow() {
    // Each show returns to browse mode with an emptied panel.
    setBrowse();
    ResetAdviceEntry();
}

void Ttosieh::ResetAdviceEntry() {
    for (QLineEdit *e : {c_servic, c_tozih, n_tozih, tedad, kanal}) e->clear();
    for (QLineEdit *e : dandan) e->clear();
    // The date box is refilled with the server date rather than left empty, so a new advice starts
    // already dated.
    date->setText(mastdata().ServerDate());
}

void Ttosieh::setBrowse() {
    // Any edit still open is closed before the buttons switch back.
    Opened->close();
    ActionList1->setButtonsEnabled({QStringLiteral("save"), QStringLiteral("enseraf")}, false);
    ActionList1->setButtonsEnabled({QStringLiteral("new"), QStringLiteral("virayesh"), QStringLiteral("del")}, true);
    Panel8->setEnabled(false);
    QPalette p = Panel8->palette();
    p.setColor(QPalette::Window, kBrowse);
    Panel8->setPalette(p);
}

void Ttosieh::setEntry() {
    ActionList1->setButtonsEnabled({QStringLiteral("save"), QStringLiteral("enseraf")}, true);
    ActionList1->setButtonsEnabled({QStringLiteral("new"), QStringLiteral("virayesh"), QStringLiteral("del")}, false);
    Panel8->setEnabled(true);
    QPalette p = Panel8->palette();
    p.setColor(QPalette::Window, kEntry);
    Panel8->setPalette(p);
    c_servic->setFocus(Qt::OtherFocusReason);
}

void Ttosieh::newClick() {
    ResetAdviceEntry();
    Mode = QStringLiteral("new");
    setEntry();
}

void Ttosieh::showCurrentRow() {
    // Nothing is shown without an open data set and a current record.
    if (!Advice->isOpen() || Advice->recNo() < 0) return;
    auto f = [this](const char *c) { return Advice->field(QLatin1String(c)); };
    c_servic->setText(boxText(f("service")));
    tedad->setText(boxText(f("snum")));
    for (int i = 0; i < 4; ++i) {
        // A NULL tooth field leaves its box as it was, which is why the grid click and edit both
        // empty the panel first.
        const QVariant t = Advice->field(QStringLiteral("dandan%1").arg(i + 1));
        if (!t.isNull()) dandan[i]->setText(boxText(t));
    }
    kanal->setText(boxText(f("canal")));
    date->setText(boxText(f("sdate")));
    // The stored remark goes into the name box n_tozih. c_tozih stays empty, so the remark's code
    // is not shown back.
    n_tozih->setText(boxText(f("tozih")));
}

void Ttosieh::virayeshClick() {
    if (!Advice->isOpen() || Advice->isEmpty()) {
        errore().Show(kNothingToEdit);
        return;
    }
    // If the row cannot be opened, the form stays in browse.
    if (!Opened->open()) return;
    Mode = QStringLiteral("edit");
    ResetAdviceEntry();
    showCurrentRow();
    // keep receives the entry exactly as loaded, before any typing. The save hands it back through
    // Opened->loaded.
    Opened->keep(typed());
    setEntry();
}

advice::Advice Ttosieh::typed() const {
    advice::Advice a;
    // The visit comes from rid and the operator from mastdata().OprCode, not from the panel. The
    // remark is the name box's text, not its code.
    a.rid2 = visit();
    a.service = c_servic->text();
    a.count = tedad->text();
    for (int i = 0; i < 4; ++i) a.teeth[i] = dandan[i]->text();
    a.canal = kanal->text();
    a.remark = n_tozih->text();
    a.date = date->text();
    a.operatorCode = mastdata().OprCode;
    return a;
}

void Ttosieh::saveClick() {
    const advice::Advice a = typed();
    // A refused check stops the save and leaves the panel in entry mode.
    if (refusedBy(this, advice::check(a))) return;
    const bool edit = Mode == QLatin1String("edit");
    if (!savedWithKnownCodes(this, [&] {
            // A new advice passes id 0. An edit passes the opened row's id together with the
            // values kept when it was opened.
            advice::save(mastdata().Dent, a, edit ? Opened->id() : 0, Opened->loaded<advice::Advice>());
        }))
        return;
    ok().Show(edit ? kEdited : kSaved);
    // The data set is reopened so the grid shows the stored rows, then the form goes back to
    // browse with an emptied panel.
    OpenAdvice();
    setBrowse();
    ResetAdviceEntry();
}

void Ttosieh::delClick() {
    if (!Advice->isOpen() || Advice->isEmpty()) {
        errore().Show(kNothingToDelete);
        return;
    }
    // Only an answer of 1 from warning().Ask goes on to delete.
    if (warning().Ask(kAskDelete) != 1) return;
    // The call gets the visit, the current record's row value and the record as shown::currentRow
    // reads it.
    advice::removeService(mastdata().Dent, visit(), Advice->field(QStringLiteral("row")).toLongLong(), shown::currentRow(*Advice));
    OpenAdvice();
    // The panel is emptied because the deleted row may have been showing in it.
    ResetAdviceEntry();
}

void Ttosieh::enserafClick() {
    ResetAdviceEntry();
    setBrowse();
}

void Ttosieh::b_closeClick() { close(); }
