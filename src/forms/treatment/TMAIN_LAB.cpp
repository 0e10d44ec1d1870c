/*
 * A laboratory-orders form: one grid over the shared ADOT_Lab data set, reopened by whichever
 * filter the header holds, which is all orders, the orders of one visit, or orders from a start
 * date, optionally up to an end date. A visit number confirmed by Enter or by leaving sh_p goes
 * through LoadPatient, which fills the header, switches the editing buttons by whether the course
 * has ended and records the visit in m_visit. The new, edit, delete and pay actions first ask
 * m_visit->forOpening() and then open the order dialog or the bill. m_clearing marks changes the
 * code makes to sh_p itself, so that they do not set off the reset that an emptied box otherwise
 * causes.
 */
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/db.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "core/treatment/laborders.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/print/printpreview.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/grid.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/visitheader.h"
#include "forms/treatment/Tlab_new.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kEnded = QStringLiteral("*اتمام دوره درمان*");
const QString kUnder = QStringLiteral("*تحت درمان*");
const QString kDeleteQuestion = QStringLiteral("آيا مايل به حذف اطلاعات هستيد");
const QString kDeleted = QStringLiteral("اطلاعات حذف شد");

// Every filter ends here: the one data set is reopened with the statement's SQL and parameters, so
// the grid shows only the last filter applied.
void openOrders(const laborders::Statement &s) { mastdata().ADOT_Lab->open(s.sql, s.params); }
}  // namespace

TMAIN_LAB &MAIN_LAB() { return oneForm<TMAIN_LAB>(); }

TMAIN_LAB::TMAIN_LAB(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMAIN_LAB"));
    setWindowTitle(QStringLiteral("لابراتوار"));
    setLayoutDirection(Qt::RightToLeft);

    // Each key named in a caption runs its button; a button switched off (the visit's
    // course ended) switches its key off too. The hidden buttons have no key.
    ActionList1 = new ActionTable(this, {
        {.name = "but_sandoghClick", .button = "but_sandogh", .caption = "F1 محدوده ", .key = {}, .handler = [] {},
         .image = ImageList::List},
        {.name = "but_newClick", .button = "but_new", .caption = "F2 جديد", .key = Qt::Key_F2,
         .handler = [this] { but_newClick(); }, .testsButton = true, .image = ImageList::New, .startsNew = true},
        {.name = "but_editClick", .button = "but_edit", .caption = "F4   ويرايش", .key = Qt::Key_F4,
         .handler = [this] { but_editClick(); }, .testsButton = true, .image = ImageList::Edit},
        {.name = "but_enserafClick", .button = "but_enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_enserafClick(); }, .testsButton = true, .image = ImageList::Cancel},
        {.name = "but_searchClick", .button = "but_search", .caption = "F6   جستجو", .key = Qt::Key_F6,
         .handler = [this] { but_searchClick(); }, .image = ImageList::Search},
        {.name = "but_printClick", .button = "but_print", .caption = "F7    چاپ ", .key = {},
         .handler = [this] { but_printClick(); }, .image = ImageList::Print},
        {.name = "but_deleteClick", .button = "but_delete", .caption = "F8  حذف", .key = Qt::Key_F8,
         .handler = [this] { but_deleteClick(); }, .testsButton = true, .image = ImageList::Delete},
        {.name = "But_PARClick", .button = "But_PAR", .caption = "F12  پرداخت", .key = Qt::Key_F12,
         .handler = [this] { But_PARClick(); }, .image = ImageList::Apply},
        {.name = "but_closeClick", .button = "but_close", .caption = "F10    خروج", .key = Qt::Key_F10,
         .handler = [this] { but_closeClick(); }, .image = ImageList::Close},
    });
    // Hidden, these two entries cannot be reached from the toolbar, and they have no key either.
    ActionList1->setButtonVisible(QStringLiteral("but_sandogh"), false);
    ActionList1->setButtonVisible(QStringLiteral("but_print"), false);

    auto *header = new QWidget(this);
    auto *g = new QGridLayout(header);
    const VisitHeaderWidgets patient = makeVisitHeader(header);
    sh_p = patient.visit;
    name = patient.name;
    n_father = patient.father;
    // LoadPatient is handed to LoadedVisit as its way of loading a typed visit; its bool result
    // reports whether a visit was found.
    m_visit = new LoadedVisit(sh_p, [this](const QString &typed) { return LoadPatient(typed); });
    L_STATUSE = new QLabel(header);
    L_STATUSE->setObjectName(QStringLiteral("L_STATUSE"));
    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), header);
    ta_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date"), header);
    placeVisitHeader(g, patient);
    g->addWidget(new QLabel(QStringLiteral("وضعيت:"), header), 1, 0);
    g->addWidget(L_STATUSE, 1, 1);
    g->addWidget(new QLabel(QStringLiteral(" ازتاريخ :"), header), 1, 2);
    g->addWidget(az_date, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("لغايت :"), header), 1, 4);
    g->addWidget(ta_date, 1, 5);
    // Only columns 3 and 5 stretch (the patient labels above, the date boxes below); the captions
    // and the visit box keep their natural width.
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);

    DataSet &lab = *mastdata().ADOT_Lab;
    const QList<std::pair<const char *, const char *>> titles = {
        {"code", "كد"},        {"rid", "ش پرونده"},     {"n_BIMAR", "بيمار"},         {"date_sef", "تاريخ"},
        {"n_lab", "لابرتوار"}, {"n_gehat", "جهت"},      {"dandan_top", "دندان بالا"}, {"dandan_but", "دندان پايين"},
        {"tedad", "تعداد"},    {"n_doc", "پزشك"},       {"tozih", "توضيح"},           {"c_opr", "كاربر"}};
    // The same list gives the titles here and, after each open, the visible columns and their
    // order.
    for (const auto &[column, title] : titles) lab.setTitle(QLatin1String(column), title);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&lab);
    setUpGrid(DBGrid1);
    // Redone after every open, because each filter reopens the data set.
    platform::onSignal(&lab, &DataSet::afterOpen, this, [this, titles] {
        // The grid's columns in their order; every other column of the view hidden.
        DataSet &set = *mastdata().ADOT_Lab;
        QStringList fields;
        for (const auto &entry : titles) fields << QLatin1String(entry.first);
        showColumns(DBGrid1, set, fields);
        fitColumns(DBGrid1);
    });
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this] { but_editClick(); });
    // The grid's current row becomes the data set's current record, which edit, delete and pay
    // read through recNo() and field().
    platform::onSignal(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [](const QModelIndex &i) { mastdata().ADOT_Lab->setRecNo(i.row()); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(header);
    l->addWidget(DBGrid1, 1);
    resize(1000, 520);

    // Emptying the box by hand shows all orders again and clears the rest of the header;
    // m_clearing stops this when clearHeader empties the box itself, which would otherwise reload
    // all orders a second time.
    platform::onSignal(sh_p, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!t.isEmpty() || m_clearing) return;
        platform::guarded([this] {
            openAll();
            clearHeader();
        });
    });
    // Leaving a non-empty box loads that visit, as Enter does in eventFilter; an empty box is
    // handled by the textChanged handler.
    onLeave(sh_p, [this] {
        if (!sh_p->text().trimmed().isEmpty()) platform::guarded([this] { LoadPatient(sh_p->text()); });
    });
    connect(az_date, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { az_dateChange(); }); });
    // An accepted, non-blank end date refilters: with a start date, the orders in that window,
    // without one, all orders. The answer is returned in every case so the box can act on it.
    ta_date->setExitCheck([this](const QString &text) {
        DateBoxAnswer a = DateExit(text, QString());
        if (a.accepted() && a.text != MaskEdit::emptyText(MaskEdit::ShamsiDate8)) {
            if (!az_date->isBlank()) openOrders(laborders::ordersInWindow(az_date->text(), a.text));
            else openAll();
        }
        return a;
    });
    setNextControl(az_date, ta_date);
    setNextControl(ta_date, sh_p);
    // The filter takes Enter on the visit box and the arrow keys between the two date boxes; see
    // eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(sh_p), static_cast<QWidget *>(az_date), static_cast<QWidget *>(ta_date)})
        w->installEventFilter(this);
    new EnterToNextControl(this);

    MAINFORM().setRoute(QStringLiteral("TMAIN_LAB"), [] { return &MAIN_LAB(); });
}

void TMAIN_LAB::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show the program asks for resets the form; a spontaneous one from the window system
    // keeps the header and the filter as they were.
    if (!event->spontaneous()) platform::guarded([this] { FormShow(); });
}

bool TMAIN_LAB::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter in the visit box is consumed even when the box is empty, so nothing after this filter
    // sees it; a non-empty number is loaded.
    if (watched == sh_p && enter) {
        if (!sh_p->text().trimmed().isEmpty()) platform::guarded([this] { LoadPatient(sh_p->text()); });
        return true;
    }
    // Row 1 is laid out right to left, so the end date sits to the left of the start date: Left
    // moves on to it, Right comes back.
    if (watched == az_date && key == Qt::Key_Left) {
        ta_date->setFocus();
        return true;
    }
    if (watched == ta_date && key == Qt::Key_Right) {
        az_date->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMAIN_LAB::openAll() { openOrders(laborders::allOrders()); }

// The widget clears run under m_clearing so the empty-box handler stays quiet; m_visit forgets the
// visit afterwards, so no visit stays recorded.
void TMAIN_LAB::clearHeader() {
    m_clearing = true;
    sh_p->clear();
    name->clear();
    n_father->clear();
    az_date->clear();
    ta_date->clear();
    m_clearing = false;
    m_visit->forget();
}

// Resets whatever the last showing left: all orders, an empty header and every editing button on.
void TMAIN_LAB::FormShow() {
    openAll();
    clearHeader();
    setDischarged(false);
    L_STATUSE->clear();
    sh_p->setFocus();  // a visit number typed at once goes to its box
}

void TMAIN_LAB::setDischarged(bool discharged) {
    // These four change orders; search, pay and close stay on when the course has ended.
    ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("but_edit"), QStringLiteral("but_delete"),
                                    QStringLiteral("but_enseraf")},
                                   !discharged);
}

// Returns whether the visit was found. The father label is set only when the column holds a value.
bool TMAIN_LAB::LoadPatient(const QString &visit) {
    const auto visitRow = loadVisitHeader(visit, sh_p);
    if (!visitRow) {
        // No visit has the number: no patient and none of the last visit's orders stay.
        m_visit->forget();
        name->clear();
        n_father->clear();
        L_STATUSE->clear();
        openOrders(laborders::ordersOfVisit(0));
        return false;
    }
    const bool ended = visitRow->finished();
    L_STATUSE->setText(ended ? kEnded : kUnder);
    setDischarged(ended);
    // The box is rewritten with the number as stored; m_clearing marks that change as the
    // program's own.
    m_clearing = true;
    sh_p->setText(visitRow->visitNo());
    m_clearing = false;
    name->setText(visitRow->patientName());
    if (!visitRow->row.value(QStringLiteral("father")).isNull()) n_father->setText(visitRow->father());
    openOrders(laborders::ordersOfVisit(visitRow->rid));
    // Recorded last, once the header and the grid show this visit.
    m_visit->loaded(visitRow->rid);
    return true;
}

void TMAIN_LAB::az_dateChange() {
    // A start date alone filters with an empty end date; blanking it shows all orders again.
    if (az_date->isBlank()) openAll();
    else openOrders(laborders::ordersInWindow(az_date->text(), QString()));
}

void TMAIN_LAB::RefreshOrders() { mastdata().ADOT_Lab->refresh(); }

void TMAIN_LAB::but_newClick() {
    // No value means nothing may be opened; a value of 0 opens the dialog with an empty visit box,
    // and any other number fills the box in.
    const auto visit = m_visit->forOpening();
    if (!visit) return;
    EntryMode = QStringLiteral("new");
    Tlab_new &dialog = lab_new();
    dialog.sh_p->setText(*visit ? QString::number(*visit) : QString());
    dialog.Show();
}

void TMAIN_LAB::but_editClick() {
    // A double-click on the grid also reaches here, so the button's state is checked again: an
    // ended course cannot be edited through the grid either.
    if (!ActionList1->button(QStringLiteral("but_edit"))->isEnabled()) return;
    if (!m_visit->forOpening()) return;
    DataSet &lab = *mastdata().ADOT_Lab;
    if (!lab.isOpen() || lab.recNo() < 0) return;
    // The order under the grid's current record is read before the dialog opens; EntryMode records
    // which action opened the shared dialog.
    lab_new().OpenedOrder = laborders::openOrder(mastdata().Dent, lab);
    EntryMode = QStringLiteral("edit");
    lab_new().Show();
}

void TMAIN_LAB::but_enserafClick() {
    clearHeader();
    openAll();
    L_STATUSE->clear();
    setDischarged(false);
}

// Shows the patient search over all receptions and, after Show returns, gives the chosen visit
// number as text, or nothing when SelPid is not above 0.
std::optional<QString> searchLabPatient() {
    TSearch_bimar &s = Search_bimar();
    s.Radio_all->setChecked(true);
    if (s.setReceptionMode) s.setReceptionMode(QString());
    s.Show();
    if (FmDefination().SelPid > 0) return QString::number(FmDefination().SelRid);
    return std::nullopt;
}

void TMAIN_LAB::but_searchClick() {
    if (const auto visit = searchLabPatient()) LoadPatient(*visit);
}

void TMAIN_LAB::but_deleteClick() {
    const auto visit = m_visit->forOpening();
    if (!visit) return;
    DataSet &lab = *mastdata().ADOT_Lab;
    if (!lab.isOpen() || lab.isEmpty() || lab.recNo() < 0) return;
    // Only an answer of 1 deletes.
    if (warning().Ask(kDeleteQuestion) != 1) return;
    // The order must be of the visit shown; one deleted meanwhile leaves the list to be read again.
    try {
        // remove gets the order's code, the visit shown and the row as displayed; on StaleRow the
        // grid is read again before the exception goes on, so the user sees the rows as they now
        // are.
        laborders::remove(mastdata().Dent, lab.field(QStringLiteral("code")).toLongLong(), *visit, shown::currentRow(lab));
    } catch (const db::StaleRow &) {
        lab.refresh();
        throw;
    }
    lab.refresh();
    errore().Show(kDeleted);
}

void TMAIN_LAB::But_PARClick() {
    if (!m_visit->forOpening()) return;
    DataSet &lab = *mastdata().ADOT_Lab;
    if (!lab.isOpen() || lab.recNo() < 0) return;
    Tpar_kol &bill = par_kol();
    // The bill is opened for the visit of the selected order row, which, when the grid shows all
    // orders, may not be the visit in the header.
    bill.sh_p->setText(boxText(lab.field(QStringLiteral("rid"))));
    bill.Show();
}

void TMAIN_LAB::but_printClick() {
    DataSet &lab = *mastdata().ADOT_Lab;
    if (!lab.isOpen() || lab.isEmpty()) return;
    // The date labels print the boxes as typed, blank when there is no date filter; the rows are
    // the data set under its current filter.
    print::Layout layout = laborders::listLayout();
    layout.setLabel(QStringLiteral("QRL_az_lab"), az_date->text());
    layout.setLabel(QStringLiteral("QRL_to_lab"), ta_date->text());
    layout.setLabel(QStringLiteral("QRL_sdate_lab"), mastdata().ServerDate());
    layout.setLabel(QStringLiteral("QRL_titr_lab"), mastdata().n_clinic);
    printing::preview(print::paginate(layout, print::DataSetRows(lab)), this);
}

void TMAIN_LAB::but_closeClick() { close(); }
