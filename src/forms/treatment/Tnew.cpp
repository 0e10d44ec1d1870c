/*
 * Runs the dialog that adds a letter template: a title, a group, a field group and six part memos,
 * all saved in one call to letters::addTemplate. The two code boxes lean on the letters form
 * Tletter: it looks up their names, checks them when focus leaves, supplies the key picker and
 * appends picked signatories and copy recipients. A show the program asks for empties the title
 * and code boxes. A save checks the title and group and turns the codes into numbers. It then
 * writes the template, puts the new number in code_l and adds the template to the letters form's
 * list when that form shows the same group.
 */
#include "forms/treatment/Tnew.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/columnwidth.h"
#include "core/database/nullorder.h"
#include "core/shell/mastdata.h"
#include "core/treatment/letters.h"
#include "forms/shell/digits.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/treatment/Tletter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString kNoTitle = QStringLiteral("نام نامه وارد نشده است");
const QString kNoGroup = QStringLiteral("كد گروه نامه وارد نشده است ");
const QString kSaved = QStringLiteral("نامه جديد ثبت شد");
}  // namespace

Tnew &new_() { return oneForm<Tnew>(); }

Tnew::Tnew(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tnew"));
    setWindowTitle(QStringLiteral(" نامه جديد"));
    setLayoutDirection(Qt::RightToLeft);
    ActionList1 = new ActionTable(this, {
        {.name = "saveClick", .button = "save", .caption = "ذخيره F2", .key = Qt::Key_F2,
         .handler = [this] { saveClick(); }, .image = ImageList::Save, .saves = true},
        {.name = "closeClick", .button = "close", .caption = "خروج F10", .key = Qt::Key_F10,
         .handler = [this] { closeClick(); }, .image = ImageList::Close},
    });
    auto *panel = new QWidget(this);
    auto *g = new QGridLayout(panel);
    // A read-only box also gets no focus, so tabbing skips the name boxes that lookups fill.
    auto box = [panel](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    auto digits = [](QLineEdit *e) {
        acceptDigitsOnly(e);
    };
    code_n = box("code_n");
    digits(code_n);
    fitToColumn(code_n, QStringLiteral("sub_g"), QStringLiteral("code_g"));
    name_l = box("name_l", true);
    name_n = box("name_n");
    fitToColumn(name_n, QStringLiteral("sub_g"), QStringLiteral("name_n"));
    code_f = box("code_f");
    digits(code_f);
    code_f->setMaxLength(3);
    fitToColumn(code_f, QStringLiteral("sub_g"), QStringLiteral("code_view"));
    name_f = box("name_f", true);
    code_l = box("code_l", true);
    code_l->setMaxLength(4);
    g->addWidget(new QLabel(QStringLiteral("نام نامه :"), panel), 0, 0);
    g->addWidget(name_n, 0, 1, 1, 2);
    g->addWidget(code_l, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("کد  گروه نامه :"), panel), 1, 0);
    g->addWidget(code_n, 1, 1);
    g->addWidget(name_l, 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("كد گروه فيلدها :"), panel), 2, 0);
    g->addWidget(code_f, 2, 1);
    g->addWidget(name_f, 2, 2, 1, 2);
    // The tie must list the members in the order makeParts returns them; otherwise each memo lands
    // in the wrong member and its text is saved as the wrong part.
    std::tie(titr, onvan, matn_n, emza, ronevesht, pavaraghi) = Tletter::makeParts(panel);
    BitBtn2 = new QPushButton(QStringLiteral("..."), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("...."), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    g->addWidget(titr, 3, 0, 1, 4);
    g->addWidget(onvan, 4, 0, 1, 4);
    g->addWidget(matn_n, 5, 0, 1, 4);
    // Only the body row stretches, so any extra height goes to matn_n.
    g->setRowStretch(5, 1);
    g->addWidget(emza, 6, 0, 1, 2);
    g->addWidget(BitBtn2, 6, 2);
    g->addWidget(ronevesht, 7, 0, 1, 2);
    g->addWidget(BitBtn1, 7, 2);
    g->addWidget(pavaraghi, 8, 0, 1, 4);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(panel, 1);
    resize(640, 660);  // room for every row of its layout

    // The group and field-group boxes look their names up as the letters form's group box does.
    connect(code_n, &QLineEdit::textChanged, this, [this] {
        // nameOf returns an empty name for an unknown or non-numeric code (for example "7x" leaves
        // name_l blank). Any change of group also empties all six parts.
        platform::guarded([this] {
            name_l->setText(letter().nameOf(&letters::groupName, code_n->text()));
            clearParts();
        });
    });
    connect(code_f, &QLineEdit::textChanged, this, [this] {
        // Unlike a group change, a field-group change keeps the parts typed so far.
        platform::guarded([this] { name_f->setText(letter().nameOf(&letters::fieldGroupName, code_f->text())); });
    });
    // Leaving either code box calls refuseUnknown with the matching name box, so a code that named
    // nothing is handled as the letters form handles it.
    exitCheck(code_n, [this] { return letter().refuseUnknown(code_n, name_l); });
    exitCheck(code_f, [this] { return letter().refuseUnknown(code_f, name_f); });
    // BitBtn2 appends a row picked from b_emza to emza; BitBtn1 appends a row picked from
    // b_ronevesht to ronevesht.
    platform::onSignal(BitBtn2, &QPushButton::clicked, this, [this] { letter().appendPicked(emza, QStringLiteral("b_emza")); });
    platform::onSignal(BitBtn1, &QPushButton::clicked, this,
            [this] { letter().appendPicked(ronevesht, QStringLiteral("b_ronevesht")); });
    // Focus order: title, then group, then field group, then the first part memo.
    setNextControl(name_n, code_n);
    setNextControl(code_n, code_f);
    setNextControl(code_f, titr);
    // Both code boxes are filtered so that eventFilter can open a picker from their keys.
    code_n->installEventFilter(this);
    code_f->installEventFilter(this);
    new EnterToNextControl(this);
}

bool Tnew::eventFilter(QObject *watched, QEvent *event) {
    // A key taken by pickOnKey is swallowed. The group picker lists g_letter rows, using the name
    // ordering that db::nullsLow builds.
    if (watched == code_n &&
        Tletter::pickOnKey(event, code_n, name_l, QStringLiteral("SELECT code, name FROM g_letter ORDER BY ") + db::nullsLow(QStringLiteral("name"))))
        return true;
    if (watched == code_f &&
        Tletter::pickOnKey(event, code_f, name_f, QStringLiteral("SELECT code, name FROM code_v ORDER BY ") + db::nullsLow(QStringLiteral("name"))))
        return true;
    // Every other event, and every other watched object, goes on to QDialog.
    return QDialog::eventFilter(watched, event);
}

int Tnew::Show() { return modal::exec(*this); }

void Tnew::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show the program requests resets the form. A spontaneous one from the window system
    // keeps what was typed.
    if (!event->spontaneous()) platform::guarded([this] { FormShow(); });
}

void Tnew::FormShow() {
    // Clearing a non-empty code_n fires its textChanged handler, which also empties the parts.
    // code_l keeps the number from the last save.
    for (QLineEdit *e : {code_n, name_n, name_l, code_f, name_f}) e->clear();
    name_n->setFocus();
}

void Tnew::clearParts() {
    for (QPlainTextEdit *m : {titr, onvan, matn_n, emza, ronevesht, pavaraghi}) m->clear();
}

void Tnew::saveClick() {
    // The title and group are required; the field group may stay empty.
    if (name_n->text().trimmed().isEmpty()) {
        errore().Show(kNoTitle);
        return;
    }
    if (code_n->text().trimmed().isEmpty()) {
        errore().Show(kNoGroup);
        return;
    }
    // A code its column cannot hold names no group.
    const std::optional<qint64> group = schema::codeValue(QStringLiteral("g_letter"), QStringLiteral("code"), code_n->text());
    // An empty field-group box stands for field group 0. A code that codeValue cannot fit into
    // code_v.code gives no value, and the save stops with the unknown-code message.
    const std::optional<qint64> fieldGroup =
        code_f->text().trimmed().isEmpty() ? 0 : schema::codeValue(QStringLiteral("code_v"), QStringLiteral("code"), code_f->text());
    if (!group || !fieldGroup) {
        errore().Show(CodePair::kUnknownCode);
        return;
    }
    letters::Template t;
    t.group = *group;
    t.title = name_n->text();
    t.fieldGroup = *fieldGroup;
    t.parts = {titr->toPlainText(), onvan->toPlainText(), matn_n->toPlainText(),
               emza->toPlainText(), ronevesht->toPlainText(), pavaraghi->toPlainText()};
    qint64 code = 0;
    // When savedWithKnownCodes returns false, nothing below runs: code_l and the letters form's
    // lists are left untouched.
    if (!savedWithKnownCodes(this, [&] { code = letters::addTemplate(mastdata().Dent, t); })) return;
    code_l->setText(QString::number(code));
    Tletter &shown = letter();
    // The title is added only when the letters form's group box holds the same group after
    // trimming (for example "12 " matches "12"). Both lists get one line each, so sub and code_sub
    // stay matched by index.
    if (shown.c_nameh->text().trimmed() == code_n->text().trimmed()) {
        shown.sub->addItem(t.title);
        shown.code_sub->addItem(QString::number(code));
    }
    ok().Show(kSaved);
}

void Tnew::closeClick() { close(); }
