/*
 * Merges claim files into one main file and prints the combined list. Tdisket_koli takes an
 * insurer code (empty means all) and lets the user create the main text file. F1 starts the merge
 * on that file and opens TfrmDisket_Koli_2, where F3 appends chosen files. F4 rebuilds the merge
 * against the database, previews the printed list and closes both dialogs. The merge object
 * belongs to Tdisket_koli, and the second dialog reaches it through disket_koli().
 */
#include "forms/claims/Tdisket_koli.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/claims/claimlist.h"
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "forms/claims/claimwidgets.h"
#include "forms/print/printpreview.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
const QString kAllInsurers = QStringLiteral("همه بيمه ها");

// The merge's failures in the platform's message box.
template <class F>
void reported(F &&f) {
    try {
        f();
    } catch (const claims::Error &e) {
        platform::messageBox(e.text);
    } catch (const std::exception &e) {
        platform::errorBox(db::userText(e));
    }
}
}  // namespace

Tdisket_koli::Tdisket_koli(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tdisket_koli"));
    setWindowTitle(QStringLiteral("ديسكت كلي"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    bimeh_c = namedLineEdit("bimeh_c", this);
    acceptDigitsOnly(bimeh_c);
    bimeh_n = namedLineEdit("bimeh_n", this);
    bimeh_n->setReadOnly(true);
    bimeh_n->setText(QStringLiteral("همة بيمه ها"));
    me_path = namedLineEdit("me_path", this);
    but_restore = new QPushButton(QStringLiteral("..."), this);
    but_restore->setObjectName(QStringLiteral("but_restore"));
    btnSelectFile = new QPushButton(QStringLiteral("انتخاب فايل ها (F1)"), this);
    btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
    SaveDialog1.setMaker([this] {
        // Overwrite confirmation is off, so an existing file of the chosen name is not asked
        // about.
        return ownFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave, QFileDialog::AnyFile, QFileDialog::DontConfirmOverwrite);
    });

    setNextControl(bimeh_c, me_path);
    onLeave(bimeh_c, [this] { platform::guarded([this] { bimeh_cExit(); }); });
    // textEdited fires only on user edits, so clearing the box by hand empties the name, while
    // setText from code does not.
    platform::onSignal(bimeh_c, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.isEmpty()) bimeh_n->clear();
    });
    connect(but_restore, &QPushButton::clicked, this, [this] { platform::guarded([this] { but_restoreClick(); }); });
    connect(btnSelectFile, &QPushButton::clicked, this, [this] { platform::guarded([this] { mnuSelectFileClick(); }); });
    new EnterToNextControl(this);

    ActionList1 = new ActionTable(this, {
        {.name = "mnuSelectFileClick", .button = "tbSelectFile", .caption = "F1 انتخاب فايل ها", .key = Qt::Key_F1,
         .handler = [this] { mnuSelectFileClick(); }, .image = ImageList::Open},
        {.name = "mnuCloseClick", .button = "tbClose", .caption = "خروج  (Esc) ", .key = Qt::Key_Escape,
         .handler = [this] { close(); }, .image = ImageList::Close},
    });
    addPopupMenu(this, ActionList1,
                 {{QStringLiteral("mnuSelectFile"), QStringLiteral("انتخاب فايل ها"), QStringLiteral("mnuSelectFileClick")},
                  {QStringLiteral("mnuClose"), QStringLiteral("خروج"), QStringLiteral("mnuCloseClick")}});
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("بيمه :"), codeNameRow(bimeh_c, bimeh_n));
    auto *path = new QHBoxLayout;
    path->addWidget(me_path, 1);
    path->addWidget(but_restore);
    f->addRow(QStringLiteral("فايل اصلي :"), path);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(new QLabel(QStringLiteral("ابتدا مسير و نام فايل اصلي خود را با کليک روي کليد       انتخاب نماييد "), this));
    l->addLayout(f);
    l->addWidget(new QLabel(QStringLiteral(" سپس جهت تهيه ديسكت نهايي بر روي كليد انتخاب فايلها كليك نماييد."), this));
    l->addWidget(btnSelectFile);
    MAINFORM().setRoute(QStringLiteral("Tdisket_koli"), [] { return &disket_koli(); });
}

// FormShow runs on every showing: the path is cleared and the select-files button stays disabled
// until a main file is created.
void Tdisket_koli::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void Tdisket_koli::FormShow() {
    me_path->clear();
    bimeh_c->setFocus(Qt::OtherFocusReason);
    btnSelectFile->setEnabled(false);
}

void Tdisket_koli::bimeh_cExit() {
    if (bimeh_c->text().isEmpty()) {
        bimeh_n->setText(kAllInsurers);
        return;
    }
    // A code organs_m.CODE cannot hold names no insurer.
    const std::optional<qint64> code = schema::codeValue(QStringLiteral("organs_m"), QStringLiteral("CODE"), bimeh_c->text());
    QSqlQuery q;
    if (code)
        q = db::exec(mastdata().Dent, QStringLiteral("SELECT NAME, ACTIVE FROM organs_m WHERE CODE = :c"),
                     {{QStringLiteral("c"), *code}});
    QString refusal;
    // An unknown code also resets the name to the all-insurers text. An inactive one (ACTIVE other
    // than 1, for example 0) keeps the previous name. Both clear the code, show the refusal and
    // return focus to the box.
    if (!code || !q.next()) {
        bimeh_n->setText(kAllInsurers);
        refusal = QStringLiteral("اين كد بيمه موجود نمي باشد");
    } else if (q.value(1).toInt() != 1) {
        refusal = QStringLiteral(". اين بيمه در حال حاضر فعال نيست");
    } else {
        bimeh_n->setText(boxText(q.value(0)));
        return;
    }
    bimeh_c->clear();
    platform::messageBox(refusal);
    bimeh_c->setFocus(Qt::OtherFocusReason);
}

void Tdisket_koli::but_restoreClick() {
    // ".txt" is always appended to the chosen name, so the suggested "den" gives "den.txt", and a
    // typed "x.txt" gives "x.txt.txt".
    SaveDialog1->selectFile(QStringLiteral("den"));
    if (modal::exec(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return;
    const QString path = SaveDialog1->selectedFiles().first() + QStringLiteral(".txt");
    reported([&] {
        // The path is shown and the button enabled only if creating the file did not throw.
        claims::Merge::createMainFile(path);
        me_path->setText(path);
        btnSelectFile->setEnabled(true);
    });
}

void Tdisket_koli::mnuSelectFileClick() {
    // F1 also reaches here from the action table while the button is disabled; the empty path
    // stops it.
    if (me_path->text().isEmpty()) return;
    reported([&] {
        merge.start(me_path->text());
        // The merge starts on the main file before the second dialog opens, so the files appended
        // there join it.
        frmDisket_Koli_2().FormShow();
        modal::exec(frmDisket_Koli_2());
    });
}

TfrmDisket_Koli_2::TfrmDisket_Koli_2(QWidget *parent) : QDialog(parent), list_koli(claims::claimListLayout(false)) {
    setObjectName(QStringLiteral("TfrmDisket_Koli_2"));
    setWindowTitle(QStringLiteral("انتخاب فايل ها"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    OpenDialog1.setMaker([this] { return ownFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen, QFileDialog::ExistingFile); });
    ActionList1 = new ActionTable(this, {
        {.name = "mnuSelectFileClick", .button = "tbSelectFile", .caption = "اضافه كردن فايلها  F3", .key = Qt::Key_F3,
         .handler = [this] { mnuSelectFileClick(); }, .image = ImageList::New},
        {.name = "mnuCloseClick", .button = "tbClose", .caption = "پرينت كلي و خروج  F4", .key = Qt::Key_F4,
         .handler = [this] { mnuCloseClick(); }, .image = ImageList::Print},
        {.name = "escape", .key = Qt::Key_Escape, .handler = [this] { reject(); }},
    });
    addPopupMenu(this, ActionList1,
                 {{QStringLiteral("mnuSelectFile"), QStringLiteral("اضافه كردن فايلها "), QStringLiteral("mnuSelectFileClick")},
                  {QStringLiteral("mnuClose"), QStringLiteral("پرينت كلي و خروج "), QStringLiteral("mnuCloseClick")}});
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(ListBox1);
}

void TfrmDisket_Koli_2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

// The list is cleared on each showing, so it shows only the files appended in this showing.
void TfrmDisket_Koli_2::FormShow() { ListBox1->clear(); }

void TfrmDisket_Koli_2::mnuSelectFileClick() {
    if (modal::exec(*OpenDialog1) != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return;
    const QString file = OpenDialog1->selectedFiles().first();
    if (!QFileInfo::exists(file)) return;
    reported([&] {
        // A file is listed only after the merge accepted it without throwing.
        disket_koli().merge.append(file);
        ListBox1->addItem(file);
    });
}

void TfrmDisket_Koli_2::mnuCloseClick() {
    Tdisket_koli &owner = disket_koli();
    bool built = false;
    reported([&] {
        owner.merge.rebuild(mastdata().Dent);
        built = true;
    });
    // If the rebuild failed, the dialog stays open so more files can be added or the close
    // retried.
    if (!built) return;
    // The cleared path makes F1 in the first dialog do nothing until a new main file is created.
    owner.me_path->clear();
    Tmastdata &dm = mastdata();
    const QString today = dm.ServerDate();
    list_koli.setLabel(QStringLiteral("titr"), claims::listTitle(owner.merge.fromDate(), owner.merge.toDate()));
    list_koli.setLabel(QStringLiteral("date"), today);
    list_koli.setLabel(QStringLiteral("hospital"), dm.n_clinic);
    list_koli.setLabel(QStringLiteral("code_bimeh"), owner.bimeh_c->text());
    list_koli.setLabel(QStringLiteral("bimeh"), owner.bimeh_n->text());
    const print::MapRows rows = claims::listKoliRows(dm.Dent);
    // The page footer gets the server's date and time taken here.
    printing::preview(print::paginate(list_koli, rows, {today, dm.ServerTime()}), this);
    accept();
    owner.close();
}

Tdisket_koli &disket_koli() { return oneForm<Tdisket_koli>(); }

TfrmDisket_Koli_2 &frmDisket_Koli_2() { return oneForm<TfrmDisket_Koli_2>(); }
