/*
 * Lays out the four boxes of a social-security number in one row and drives the moves between
 * them. This frame filters each box's key presses, and each box also hooks textChanged into
 * BoxChange and leaving into BoxExit. Every handler first asks on(), so a host's handlersOn can
 * turn the frame into four plain edits. Joining and splitting the full text is left to
 * insno::ComposeInsNo and insno::ShowInsNo, through parts() and setParts().
 */
#include "forms/shell/TfraInsNo.h"
#include "forms/shell/onsignal.h"

#include "core/shell/mastdata.h"
#include "forms/shell/navigation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

TfraInsNo::TfraInsNo(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TfraInsNo"));
    setLayoutDirection(Qt::RightToLeft);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xF4, 0xFB));
    setPalette(pal);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    auto box = [&](const char *name, int maxLength, int chars) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // The national code passes 0 and so keeps QLineEdit's default limit, while the other three
        // boxes are capped at their full widths.
        if (maxLength > 0) e->setMaxLength(maxLength);
        e->setAlignment(Qt::AlignCenter);
        // The minimum width fits two more digits than the box holds, e.g. four zeros for the
        // two-digit booklet, and the stretch factor gives wider boxes more room.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(chars + 2, QLatin1Char('0'))));
        e->installEventFilter(this);
        platform::onSignal(e, &QLineEdit::textChanged, this, [this, e] { BoxChange(e); });
        onLeave(e, [this, e] { BoxExit(e); });
        row->addWidget(e, chars);
        return e;
    };
    auto dash = [&] { row->addWidget(new QLabel(QStringLiteral("-"), this)); };
    edtMeliCode = box("edtMeliCode", 0, insno::kMeliLength);
    dash();
    edtInsNo = box("edtInsNo", insno::kInsNoLength, insno::kInsNoLength);
    dash();
    edtBookNo = box("edtBookNo", insno::kBookNoLength, insno::kBookNoLength);
    dash();
    edtPageNo = box("edtPageNo", insno::kPageNoLength, insno::kPageNoLength);
    // Tab follows the same order as the row and as nextBox().
    setTabOrder(edtMeliCode, edtInsNo);
    setTabOrder(edtInsNo, edtBookNo);
    setTabOrder(edtBookNo, edtPageNo);
}

insno::Parts TfraInsNo::parts() const {
    return {edtMeliCode->text(), edtInsNo->text(), edtBookNo->text(), edtPageNo->text()};
}

void TfraInsNo::setParts(const insno::Parts &p) {
    edtMeliCode->setText(p.meliCode);
    edtInsNo->setText(p.insNo);
    edtBookNo->setText(p.bookNo);
    edtPageNo->setText(p.pageNo);
}

QString TfraInsNo::ComposeInsNo() const { return insno::ComposeInsNo(parts()); }

void TfraInsNo::ShowInsNo(const QString &text) { setParts(insno::ShowInsNo(text)); }

// The page box and any other widget have no next box, which ends the automatic moves there.
QLineEdit *TfraInsNo::nextBox(const QLineEdit *box) const {
    if (box == edtMeliCode) return edtInsNo;
    if (box == edtInsNo) return edtBookNo;
    if (box == edtBookNo) return edtPageNo;
    return nullptr;
}

// Any box other than the first three is measured as the page box.
int TfraInsNo::widthOf(const QLineEdit *box) const {
    if (box == edtMeliCode) return insno::kMeliLength;
    if (box == edtInsNo) return insno::kInsNoLength;
    if (box == edtBookNo) return insno::kBookNoLength;
    return insno::kPageNoLength;
}

bool TfraInsNo::BoxKeyPress(QLineEdit *box, QKeyEvent *event) {
    const QString text = event->text();
    // Keys that type nothing (moves, function keys) and Tab are not typing.
    if (text.isEmpty() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return false;
    // Any key whose character Tmastdata::IsDigitKey refuses is swallowed, so Enter reaches the
    // next branch only if IsDigitKey accepts its character.
    if (!Tmastdata::IsDigitKey(text.at(0).unicode())) return true;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QLineEdit *next = nextBox(box);
        // Returning false lets Enter in the page box pass on to the host form.
        if (!next) return false;  // the page number: the host decides
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    // An accepted key goes on to the box as usual.
    return false;
}

void TfraInsNo::BoxChange(QLineEdit *box) {
    // Requiring focus keeps setParts() and the padding in BoxExit, which change boxes from code,
    // from moving the focus. Typing the fourth digit of the insurance number moves to the booklet.
    if (!on() || !box->hasFocus()) return;
    QLineEdit *next = nextBox(box);
    if (next && box->text().size() == widthOf(box)) next->setFocus(Qt::TabFocusReason);
}

void TfraInsNo::BoxExit(QLineEdit *box) {
    // The national code is never padded. A booklet left as "7" becomes "07".
    if (!on() || box == edtMeliCode) return;
    box->setText(insno::padLeft(box->text(), widthOf(box)));
}

bool TfraInsNo::eventFilter(QObject *watched, QEvent *event) {
    // Only a key press asks the host whether the handlers are on: the other events
    // (mouse moves, paints) are many and pass untouched.
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Key presses are only intercepted while on() allows, and every other event goes to QFrame's
    // filter.
    if (!box || event->type() != QEvent::KeyPress || !on()) return QFrame::eventFilter(watched, event);
    // A true result from BoxKeyPress swallows the key before the box sees it.
    return BoxKeyPress(box, static_cast<QKeyEvent *>(event));
}
