/*
 * Builds the tooth chart dialog at fixed, absolute positions. It has 32 tool buttons on two arches
 * around a midline and a jaw line, four one-character boxes for typing a tooth number per
 * quadrant, and an exit button. Both a click and Enter in a box go through ToggleTooth, which
 * flips the quadrant's Picks element and redraws that button's check mark. Each Show clears all
 * picks and marks, applies presets once, empties the boxes and puts the focus in E_UR before
 * running modally. The picks stay readable after the chart closes.
 */
#include "forms/shell/escape.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/oneform.h"
#include "forms/reception/TDandan.h"

#include "forms/shell/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

using teeth::Quadrant;

namespace {

// kMid is the midline's x, 280. The lower jaw's buttons are measured upwards from y 334.
constexpr int kWidth = 560;
constexpr int kMid = kWidth / 2;
constexpr int kButtonW = 44, kButtonH = 32;

// Where tooth i (1 to 8, from the midline outwards) of a quadrant sits on the arch:
// its button's offset from the midline and from the jaw's edge. Along the arch each
// button stands clear of the next one, by its width across or by its height down.
constexpr QPoint kArch[teeth::kTeeth] = {{4, 0},    {52, 0},    {100, 2},   {148, 8},
                                         {196, 18}, {214, 54},  {226, 88},  {226, 122}};

QPoint toothPlace(Quadrant q, int tooth) {
    // tooth must be 1 to kTeeth. Left quadrants take the offset leftwards and subtract the button
    // width, so the button's near edge keeps that distance from the midline; lower quadrants take
    // it upwards from y 334. Upper left tooth 1 gives x 280-4-44 = 232 and y 6. Lower right tooth
    // 8 gives x 280+226 = 506 and y 334-32-122 = 180.
    const QPoint at = kArch[tooth - 1];
    const bool left = q == teeth::UL || q == teeth::DL;
    const bool upper = q == teeth::UL || q == teeth::UR;
    const int x = left ? kMid - at.x() - kButtonW : kMid + at.x();
    const int y = upper ? 6 + at.y() : 334 - kButtonH - at.y();
    return {x, y};
}

}  // namespace

TDandan::TDandan(QWidget *parent) : QDialog(parent) {
    // Esc leaves the chart as its exit button does.
    escape::onEscape(this, [this] { accept(); });
    setObjectName(QStringLiteral("TDandan"));
    setWindowTitle(QStringLiteral("انتخاب دندان"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    // The chart is drawn as the user sees it: upper left on the screen's left, so the
    // places below are absolute and not mirrored.
    setFixedSize(kWidth, 400);

    // The glyph is read once per chart, so a changed check.bmp shows only in a chart made later.
    m_glyph = LoadToothGlyph();

    auto *midline = new QFrame(this);
    midline->setFrameShape(QFrame::VLine);
    midline->setGeometry(kMid - 1, 10, 2, 320);
    auto *jawline = new QFrame(this);
    jawline->setFrameShape(QFrame::HLine);
    jawline->setGeometry(10, 169, kWidth - 20, 2);

    // Buttons are made quadrant by quadrant, so index q*kTeeth+tooth-1 in m_buttons matches
    // toothButton. The SpeedButton number is that index plus one, so lower right tooth 8 is
    // SpeedButton32.
    for (int q = 0; q < teeth::kQuadrants; ++q)
        for (int tooth = 1; tooth <= teeth::kTeeth; ++tooth) {
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("SpeedButton%1").arg(q * teeth::kTeeth + tooth));
            b->setText(QString::number(tooth));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setFocusPolicy(Qt::NoFocus);
            b->setIconSize(QSize(14, 14));
            b->setGeometry(QRect(toothPlace(Quadrant(q), tooth), QSize(kButtonW, kButtonH)));
            // These properties tell the one shared click slot which tooth was pressed.
            b->setProperty("quadrant", q);
            b->setProperty("tooth", tooth);
            platform::onSignal(b, &QToolButton::clicked, this, &TDandan::SpeedButton1Click);
            m_buttons.append(b);
        }

    auto edit = [this](const char *name, int x, int y) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, 70, 26);
        e->setMaxLength(1);
        e->setAlignment(Qt::AlignCenter);
        // The dialog's eventFilter takes Enter in these boxes.
        e->installEventFilter(this);
        // Only a tooth number stays in the box.
        platform::onSignal(e, &QLineEdit::textEdited, this, [e](const QString &text) {
            if (!text.isEmpty() && !teeth::toothNumber(text)) e->clear();
        });
        return e;
    };
    // The left boxes sit left of the midline, and the upper ones sit above the jaw line at y 169.
    E_UL = edit("E_UL", kMid - 100, 120);
    E_UR = edit("E_UR", kMid + 30, 120);
    E_DL = edit("E_DL", kMid - 100, 194);
    E_DR = edit("E_DR", kMid + 30, 194);

    But_exit = new QPushButton(QStringLiteral("خروج"), this);
    But_exit->setObjectName(QStringLiteral("But_exit"));
    // Not auto-default, so focus on the exit button does not make it the button that Enter
    // presses.
    But_exit->setAutoDefault(false);
    But_exit->setGeometry(kMid - 50, 352, 100, 32);
    connect(But_exit, &QPushButton::clicked, this, &QDialog::accept);

    // Tab runs upper right, upper left, lower right, lower left and then exit, the same path that
    // Enter on an empty box follows.
    setTabOrder(E_UR, E_UL);
    setTabOrder(E_UL, E_DR);
    setTabOrder(E_DR, E_DL);
    setTabOrder(E_DL, But_exit);
}

int TDandan::Show() {
    FormShow();
    return modal::exec(*this);
}

// A second Preset for the same quadrant before a showing replaces the first.
void TDandan::Preset(Quadrant q, const QString &boxText) { m_preset[q] = boxText; }

teeth::Picks &TDandan::picks(Quadrant q) {
    // Any value other than UL, UR or DL falls through to ToothDR.
    switch (q) {
    case teeth::UL: return ToothUL;
    case teeth::UR: return ToothUR;
    case teeth::DL: return ToothDL;
    case teeth::DR: break;
    }
    return ToothDR;
}

const teeth::Picks &TDandan::picks(Quadrant q) const { return const_cast<TDandan *>(this)->picks(q); }

void TDandan::ToggleTooth(Quadrant q, int tooth) {
    // Tooth numbers outside 1 to kTeeth are ignored.
    if (tooth < 1 || tooth > teeth::kTeeth) return;
    teeth::toggle(picks(q), tooth);
    showMark(q, tooth);
}

void TDandan::SpeedButton1Click() {
    const QObject *b = sender();
    // sender() is null when the slot is called directly rather than by a signal, and then nothing
    // toggles.
    if (!b) return;
    ToggleTooth(Quadrant(b->property("quadrant").toInt()), b->property("tooth").toInt());
}

void TDandan::showMark(Quadrant q, int tooth) {
    // Any nonzero element counts as picked.
    toothButton(q, tooth)->setIcon(picks(q)[tooth - 1] != 0 ? QIcon(m_glyph) : QIcon());
}

QPixmap TDandan::LoadToothGlyph(const QString &folder) {
    // A missing or unreadable check.bmp falls back to the drawn mark.
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    const QString file = QDir(dir).filePath(QStringLiteral("check.bmp"));
    if (QFile::exists(file)) {
        QPixmap fromFile(file);
        if (!fromFile.isNull()) return fromFile;
    }
    return defaultGlyph();
}

QPixmap TDandan::defaultGlyph() {
    // A 16 by 16 transparent pixmap with a green check stroke; the buttons show it at 14 by 14.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath mark;
    mark.moveTo(2.5, 8.5);
    mark.lineTo(6.5, 12.5);
    mark.lineTo(13.5, 3.5);
    painter.drawPath(mark);
    return p;
}

void TDandan::clearPicks() {
    for (int q = 0; q < teeth::kQuadrants; ++q) picks(Quadrant(q)).fill(0);
    for (QToolButton *b : m_buttons) b->setIcon(QIcon());
}

void TDandan::FormShow() {
    clearPicks();
    for (int q = 0; q < teeth::kQuadrants; ++q) {
        // Each preset is used once and reset afterwards, so the following showing starts empty
        // unless Preset is called again.
        if (!m_preset[q]) continue;
        picks(Quadrant(q)) = teeth::picksFromText(*m_preset[q]);
        for (int tooth = 1; tooth <= teeth::kTeeth; ++tooth) showMark(Quadrant(q), tooth);
        m_preset[q].reset();
    }
    for (QLineEdit *e : {E_UL, E_UR, E_DR, E_DL}) e->clear();
    E_UR->setFocus(Qt::OtherFocusReason);
}

void TDandan::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs on every show, including one not started by Show, so E_UR always starts with the focus.
    E_UR->setFocus(Qt::OtherFocusReason);
}

QLineEdit *TDandan::box(Quadrant q) const {
    switch (q) {
    case teeth::UL: return E_UL;
    case teeth::UR: return E_UR;
    case teeth::DL: return E_DL;
    case teeth::DR: break;
    }
    return E_DR;
}

// Only the four quadrant boxes give a quadrant; any other line edit gives nullopt.
std::optional<Quadrant> TDandan::quadrantOf(const QLineEdit *e) const {
    for (int q = 0; q < teeth::kQuadrants; ++q)
        if (box(Quadrant(q)) == e) return Quadrant(q);
    return std::nullopt;
}

// Enter with a tooth number toggles that tooth and empties the box, and Enter with any other text
// only empties it. Enter on an empty box moves the focus along the tab order. For example, typing
// 3 in E_DL and pressing Enter toggles lower left tooth 3.
void TDandan::quadrantBoxEnter(QLineEdit *e) {
    const auto q = quadrantOf(e);
    if (!q) return;
    if (const auto tooth = teeth::toothNumber(e->text())) {
        ToggleTooth(*q, *tooth);
        e->clear();
        return;
    }
    if (!e->text().isEmpty()) {
        e->clear();
        return;
    }
    QWidget *next = e == E_UR ? static_cast<QWidget *>(E_UL)
                    : e == E_UL ? static_cast<QWidget *>(E_DR)
                    : e == E_DR ? static_cast<QWidget *>(E_DL)
                                : static_cast<QWidget *>(But_exit);
    next->setFocus(Qt::OtherFocusReason);
}

bool TDandan::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *e = qobject_cast<QLineEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Return or Enter in a quadrant box is consumed; returning true keeps the key from
        // reaching the dialog.
        if (e && quadrantOf(e) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            platform::guarded([&] { quadrantBoxEnter(e); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every caller gets the one chart that oneForm keeps, so picks and presets carry over between
// callers.
TDandan &Dandan() { return oneForm<TDandan>(); }
