/*
 * The entry form of one laboratory order of a visit, new or edited according to
 * MAIN_LAB().EntryMode. Each non-spontaneous show runs FormShow, which resets the boxes. In edit
 * mode it fills them from the current row of mastdata().ADOT_Lab and keeps those texts with
 * OpenedOrder as m_loaded for the save to compare. LoadPatient fills the header and sets FileNo
 * and m_ended through the LoadedVisit wrapper of sh_p. The save checks the texts, needs the shown
 * visit ready for writing and refuses an ended course. It then saves a new order or the edit,
 * refreshes the orders list and closes. A save refused for a concurrent change reopens the order
 * as stored now.
 */
#include "forms/treatment/Tlab_new.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/columnwidth.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/shell/checkfailure.h"
#include "forms/shell/digits.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/visitheader.h"
#include "forms/treatment/TMAIN_LAB.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Digits only; a max of 0 leaves the box's length limit as it was.
void digits(QLineEdit *e, int max) {
    acceptDigitsOnly(e);
    if (max > 0) e->setMaxLength(max);
}
}  // namespace

Tlab_new &lab_new() { return oneForm<Tlab_new>(); }

Tlab_new::Tlab_new(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tlab_new"));
    setWindowTitle(QStringLiteral("*لابراتوار*"));
    setLayoutDirection(Qt::RightToLeft);

    // Save tests its button: a finished course of treatment takes no orders.
    ActionList1 = new ActionTable(this, {
        {.name = "but_SAVEClick", .button = "but_SAVE", .caption = "F3 ذخيره", .key = Qt::Key_F3,
         .handler = [this] { but_SAVEClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "But_searchClick", .button = "But_search", .caption = "F6   جستجو", .key = Qt::Key_F6,
         .handler = [this] { But_searchClick(); }, .image = ImageList::Search},
        {.name = "but_enserafClick", .button = "but_enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_enserafClick(); }, .testsButton = true, .image = ImageList::Cancel},
        {.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = Qt::Key_F10,
         .handler = [this] { But_closeClick(); }, .image = ImageList::Close},
    });

    // All boxes sit in one grid on this panel, under the toolbar.
    auto *panel = new QWidget(this);
    auto *g = new QGridLayout(panel);
    auto box = [panel](const char *objectName) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(objectName));
        return e;
    };
    auto caption = [&](const QString &text, int row, int col) { g->addWidget(new QLabel(text, panel), row, col); };

    // The header's visit box drives LoadedVisit, which calls LoadPatient with the typed text when
    // a visit must be loaded.
    const VisitHeaderWidgets header = makeVisitHeader(panel);
    sh_p = header.visit;
    name = header.name;
    n_father = header.father;
    m_visit = new LoadedVisit(sh_p, [this](const QString &typed) { return LoadPatient(typed); });
    placeVisitHeader(g, header);

    // The order number is shown only: nobody types it, and a new order's save writes it back here.
    code = box("code");
    code->setReadOnly(true);
    code->setFocusPolicy(Qt::NoFocus);
    caption(QStringLiteral("كد :"), 1, 0);
    g->addWidget(code, 1, 1);
    c_lab = box("c_lab");
    n_lab = box("n_lab");
    caption(QStringLiteral("لابراتوار:"), 2, 0);
    g->addWidget(c_lab, 2, 1);
    g->addWidget(n_lab, 2, 2, 1, 4);
    c_gehat = box("c_gehat");
    n_gehat = box("n_gehat");
    caption(QStringLiteral("جهت: "), 3, 0);
    g->addWidget(c_gehat, 3, 1);
    g->addWidget(n_gehat, 3, 2, 1, 4);
    tedad = box("tedad");
    digits(tedad, 5);
    // The count is tied to both the order's tedad column and the charge event's Snum column, since
    // it is stored in both.
    fitToColumn(tedad, {{QStringLiteral("d_lab"), QStringLiteral("tedad")}, {QStringLiteral("d_Events"), QStringLiteral("Snum")}});
    caption(QStringLiteral(" تعداد :"), 4, 0);
    g->addWidget(tedad, 4, 1);
    date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date"), panel);
    caption(QStringLiteral(" تاريخ سفارش :"), 4, 2);
    g->addWidget(date, 4, 3);
    c_doctor = box("c_doctor");
    n_doctor = box("n_doctor");
    caption(QStringLiteral(" سفارش دهنده :"), 5, 0);
    g->addWidget(c_doctor, 5, 1);
    g->addWidget(n_doctor, 5, 2, 1, 4);

    // The teeth as a cross: upper right, upper left over lower right, lower left.
    auto *teeth = new QWidget(panel);
    auto *tg = new QGridLayout(teeth);
    tg->setContentsMargins(0, 0, 0, 0);
    // Tooth numbers read left to right inside the right-to-left form.
    for (int i = 0; i < 4; ++i) {
        dandan[i] = new QLineEdit(teeth);
        dandan[i]->setObjectName(QStringLiteral("dandan%1").arg(i + 1));
        dandan[i]->setLayoutDirection(Qt::LeftToRight);
        fitToColumn(dandan[i], QStringLiteral("d_lab"), QStringLiteral("dandan%1").arg(i + 1));
    }
    // Second and first tooth boxes on the top row, fourth and third below.
    tg->addWidget(dandan[1], 0, 0);
    tg->addWidget(dandan[0], 0, 1);
    tg->addWidget(dandan[3], 1, 0);
    tg->addWidget(dandan[2], 1, 1);
    caption(QStringLiteral(" شماره دندان:"), 6, 0);
    g->addWidget(teeth, 6, 1, 1, 3);

    tozih = new QPlainTextEdit(panel);
    tozih->setObjectName(QStringLiteral("tozih"));
    // Tab leaves the remarks box instead of typing a tab, so keyboard movement passes through it.
    tozih->setTabChangesFocus(true);
    tozih->setMaximumHeight(70);
    fitToColumn(tozih, QStringLiteral("d_lab"), QStringLiteral("tozih"));
    caption(QStringLiteral(" توضيح :"), 7, 0);
    g->addWidget(tozih, 7, 1, 1, 5);
    dar_bimar = box("dar_bimar");
    digits(dar_bimar, 0);
    // The patient's amount also prices the charge event.
    fitToColumn(dar_bimar, {{QStringLiteral("d_lab"), QStringLiteral("dar_bimar")},
                            {QStringLiteral("d_Events"), QStringLiteral("NTarefeh")},
                            {QStringLiteral("d_Events"), QStringLiteral("Tarefeh")},
                            {QStringLiteral("d_Events"), QStringLiteral("Sahmp")},
                            {QStringLiteral("d_Events"), QStringLiteral("dar_bimar")}});
    // The lab cost goes only to the order's par_lab column, unlike the patient's amount.
    par_lab = box("par_lab");
    digits(par_lab, 0);
    fitToColumn(par_lab, QStringLiteral("d_lab"), QStringLiteral("par_lab"));
    caption(QStringLiteral("مبلغ دريافتي از بيمار :"), 8, 0);
    g->addWidget(dar_bimar, 8, 1);
    caption(QStringLiteral("هزينه لابراتوار :"), 8, 2);
    g->addWidget(par_lab, 8, 3);

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(panel, 1);

    fitToColumn(c_lab, QStringLiteral("d_lab"), QStringLiteral("c_kind_lab"));
    // The purpose and the doctor also code the order's charge event.
    fitToColumn(c_gehat, {{QStringLiteral("d_lab"), QStringLiteral("c_gehat")},
                          {QStringLiteral("d_Events"), QStringLiteral("Service")}});
    fitToColumn(c_doctor, {{QStringLiteral("d_lab"), QStringLiteral("c_doc")},
                           {QStringLiteral("d_Events"), QStringLiteral("Dcode")},
                           {QStringLiteral("d_Events"), QStringLiteral("c_doc_noskheh")}});
    // Enter moves c_lab to c_gehat to tedad through the pairs, tedad to c_doctor, and c_doctor to
    // tozih.
    new CodePair(c_lab, n_lab, {.table = QStringLiteral("d_lab_company"), .next = c_gehat});
    new CodePair(c_gehat, n_gehat, {.table = QStringLiteral("Services"), .next = tedad});
    new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors"), .next = tozih});
    c_lab->setMaxLength(6);
    c_gehat->setMaxLength(6);
    c_doctor->setMaxLength(5);
    setNextControl(tedad, c_doctor);
    // Leaving the date box with a date later than today shows kMsgOrderAfterToday.
    date->useDateExit({.laterThanTodayMessage = kMsgOrderAfterToday});

    // Emptying the visit box also empties the patient's name and father's name.
    platform::onSignal(sh_p, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!t.isEmpty()) return;
        name->clear();
        n_father->clear();
    });
    // Leaving the visit box with a number that is not the loaded visit loads it, so the header
    // matches what was typed.
    onLeave(sh_p, [this] {
        if (!sh_p->text().trimmed().isEmpty() && !m_visit->typedIsLoaded())
            platform::guarded([this] { LoadPatient(sh_p->text()); });
    });
    // Up on these three boxes is handled in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(c_lab), static_cast<QWidget *>(c_gehat), static_cast<QWidget *>(c_doctor)})
        w->installEventFilter(this);
    new EnterToNextControl(this);
    // A save refused because another workstation changed the order or its charge: the
    // order opened again as stored now; a row gone ends the edit.
    EditedRow::onRefused(
        this,
        [](const QString &table) {
            // Only a refusal in edit mode, on the d_lab or d_Events table, is handled here; table
            // names are compared without case.
            return MAIN_LAB().EntryMode == QLatin1String("edit") &&
                   (table.compare(QLatin1String("d_lab"), Qt::CaseInsensitive) == 0 ||
                    table.compare(QLatin1String("d_Events"), Qt::CaseInsensitive) == 0);
        },
        [this] {
            // The order is found again by the code kept at opening. Rereading it and running
            // FormShow refill the boxes and m_loaded from the row as stored now.
            DataSet &lab = *mastdata().ADOT_Lab;
            if (!lab.locate(QStringLiteral("code"), m_openedCode)) throw db::RowGone(QStringLiteral("d_lab"), db::kRowDeletedText);
            OpenedOrder = laborders::openOrder(mastdata().Dent, lab);
            FormShow();
        },
        [this] { close(); });
}

// Up moves back: c_lab to the visit box, c_gehat to c_lab, c_doctor to tedad; Up on any other box
// is left alone.
bool Tlab_new::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up) {
        QWidget *to = watched == c_lab ? static_cast<QWidget *>(sh_p)
                      : watched == c_gehat ? static_cast<QWidget *>(c_lab)
                      : watched == c_doctor ? static_cast<QWidget *>(tedad)
                                            : nullptr;
        if (to) {
            to->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the form modally and returns what modal::exec gives.
int Tlab_new::Show() { return modal::exec(*this); }

void Tlab_new::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events, such as a window being restored, skip FormShow, so they do not wipe
    // what was typed.
    if (!event->spontaneous()) platform::guarded([this] { FormShow(); });
}

// Empties everything except the visit box, and sets the defaults of a new order: count 1,
// patient's amount 0, lab cost 0.
void Tlab_new::resetBoxes() {
    name->clear();
    n_father->clear();
    for (QLineEdit *e : {code, c_lab, n_lab, c_gehat, n_gehat, c_doctor, n_doctor}) e->clear();
    for (QLineEdit *e : dandan) e->clear();
    tozih->clear();
    date->clear();
    tedad->setText(QStringLiteral("1"));
    dar_bimar->setText(QStringLiteral("0"));
    par_lab->setText(QStringLiteral("0"));
}

// An ended course disables save and cancel; any other visit enables them.
void Tlab_new::setDischarged(bool discharged) {
    ActionList1->setButtonsEnabled({QStringLiteral("but_SAVE"), QStringLiteral("but_enseraf")}, !discharged);
}

// Runs before each shown entry. The loaded snapshot, the visit wrapper and FileNo start empty, so
// nothing from a previous order carries into this one.
void Tlab_new::FormShow() {
    resetBoxes();
    m_loaded.reset();
    setDischarged(false);
    m_visit->forget();
    FileNo = 0;
    if (MAIN_LAB().EntryMode == QLatin1String("edit")) {
        const DataSet &lab = *mastdata().ADOT_Lab;
        auto text = [&lab](const char *column) { return boxText(lab.field(QLatin1String(column))); };
        sh_p->setText(text("rid"));
        // Loading the visit sets m_ended and FileNo and may disable the save, before the order's
        // boxes are filled.
        LoadPatient(sh_p->text());
        code->setText(text("code"));
        c_lab->setText(text("c_kind_lab"));
        c_gehat->setText(text("c_gehat"));
        tedad->setText(text("tedad"));
        date->setText(text("date_sef"));
        c_doctor->setText(text("c_doc"));
        tozih->setPlainText(text("tozih"));
        // The tooth columns are dandan1 to dandan4, matching the boxes in order.
        for (int i = 0; i < 4; ++i) dandan[i]->setText(text(QStringLiteral("dandan%1").arg(i + 1).toLatin1().constData()));
        // A null amount shows as 0, matching the new-order default.
        for (auto [box, column] : {std::pair{dar_bimar, "dar_bimar"}, std::pair{par_lab, "par_lab"}}) {
            const QVariant v = lab.field(QLatin1String(column));
            box->setText(v.isNull() ? QStringLiteral("0") : v.toString());
        }
        // The snapshot is taken after every box is filled, so it holds the texts as the edit
        // opened them, for saveEdit to compare.
        m_loaded = {texts(), OpenedOrder};
        // Kept so a refused save can find the same order again in ADOT_Lab.
        m_openedCode = lab.field(QStringLiteral("code"));
        c_lab->setFocus();
        return;
    }
    // New mode keeps a visit number already in the visit box, which resetBoxes leaves alone, and
    // loads it; otherwise the focus starts on the visit box.
    if (!sh_p->text().trimmed().isEmpty()) {
        c_lab->setFocus();
        LoadPatient(sh_p->text());
    } else {
        sh_p->setFocus();
    }
}

// Forgets the previous visit first, so a number that matches no visit leaves none loaded, FileNo 0
// and the header empty.
bool Tlab_new::LoadPatient(const QString &visit) {
    m_visit->forget();
    m_ended = false;
    FileNo = 0;
    const auto visitRow = loadVisitHeader(visit, sh_p);
    if (!visitRow) {
        name->clear();
        n_father->clear();
        return false;
    }
    const bool ended = visitRow->finished();
    // Only an unfinished visit has its box rewritten with the visit number; the buttons and
    // m_ended follow whether the visit has finished.
    if (!ended) sh_p->setText(visitRow->visitNo());
    setDischarged(ended);
    m_ended = ended;
    // The file number is the visit row's pid; the save writes it with the order.
    FileNo = visitRow->row.value(QStringLiteral("pid")).toInt();
    m_visit->loaded(visitRow->rid);
    name->setText(visitRow->patientName());
    n_father->setText(visitRow->father());
    return true;
}

// Raw box texts, untrimmed; checkOrder and the save interpret them.
laborders::OrderTexts Tlab_new::texts() const {
    laborders::OrderTexts t;
    t.visit = sh_p->text();
    t.lab = c_lab->text();
    t.purpose = c_gehat->text();
    t.count = tedad->text();
    t.doctor = c_doctor->text();
    t.date = date->text();
    t.remarks = tozih->toPlainText();
    for (int i = 0; i < 4; ++i) t.teeth[i] = dandan[i]->text();
    t.patientAmount = dar_bimar->text();
    t.labCost = par_lab->text();
    return t;
}

void Tlab_new::but_SAVEClick() {
    const laborders::OrderTexts t = texts();
    // A refusal from checkOrder is shown by refusedBy, and nothing is saved.
    if (refusedBy(this, laborders::checkOrder(t))) return;
    // The order and its charge event are the visit's loaded and shown, with its file
    // number; a number typed since is loaded first and nothing is saved on this press.
    if (!m_visit->forWriting()) return;
    if (m_ended) {
        errore().Show(laborders::kMsgCourseEnded);
        sh_p->setFocus();
        return;
    }
    // The stamp takes the server date without its first two characters, the server time and the
    // operator code.
    const laborders::SaveStamp stamp{mastdata().ServerDate().mid(2), mastdata().ServerTime(), mastdata().OprCode};
    TMAIN_LAB &list = MAIN_LAB();
    // An edit saves against m_loaded. A new order's number comes back into code.
    // savedWithKnownCodes reports whether the save went through.
    const bool saved = savedWithKnownCodes(this, [&] {
        if (list.EntryMode == QLatin1String("edit"))
            laborders::saveEdit(mastdata().Dent, code->text().toLongLong(), t, FileNo, stamp, m_loaded);
        else code->setText(QString::number(laborders::saveNew(mastdata().Dent, t, FileNo, stamp)));
    });
    if (!saved) return;
    // After a save the orders list is reread, and clearing EntryMode leaves MAIN_LAB out of edit
    // mode before this form closes.
    list.RefreshOrders();
    list.EntryMode.clear();
    close();
}

void Tlab_new::But_searchClick() {
    // Loads the visit the lab patient search returns; nothing happens when the search gives none.
    if (const auto visit = searchLabPatient()) LoadPatient(*visit);
}

// Cancel empties the visit box and every field, including the count and amounts that resetBoxes
// set to defaults, and forgets the loaded visit.
void Tlab_new::but_enserafClick() {
    sh_p->clear();
    resetBoxes();
    for (QLineEdit *e : {tedad, dar_bimar, par_lab}) e->clear();
    m_visit->forget();
    FileNo = 0;
    sh_p->setFocus();
}

void Tlab_new::But_closeClick() { close(); }
