/*
 * A line edit over a fixed template of digit places and separators: a short or long Shamsi date
 * with slashes, or a time with a colon. Every text that reaches it, whether set through setText,
 * through a base-class pointer (caught by textChanged) or by typing and pasting, is first passed
 * through InputFilter::normalise and then through fit, so the text keeps the template's length,
 * with a digit or a blank in each place and the separators fixed. Keys overwrite places instead of
 * inserting, and put() writes the result and marks it modified. An optional exit check, registered
 * once, rewrites the text when the box is left, and on rejection shows its message and takes the
 * focus back.
 */
#include "forms/shell/maskedit.h"

#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/inputfilter.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// A '9' marks a digit place; every other character is a separator that stays where it is.
QString templateOf(MaskEdit::Kind kind) {
    switch (kind) {
    case MaskEdit::ShamsiDate8: return QStringLiteral("99/99/99");
    case MaskEdit::ShamsiDate10: return QStringLiteral("9999/99/99");
    case MaskEdit::Time: return QStringLiteral("99:99");
    }
    return {};
}
}  // namespace

MaskEdit::MaskEdit(Kind kind, QWidget *parent) : QLineEdit(parent), m_kind(kind), m_template(templateOf(kind)) {
    setLayoutDirection(Qt::LeftToRight);  // digits and separators read left to right
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The box starts with blanks in every digit place, for example "  /  /  " for ShamsiDate8.
    QLineEdit::setText(emptyText());
    // Text set through a QLineEdit pointer bypasses setText: fit it here too.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Setting the fitted text fires textChanged again, but then fitted equals t, which ends
        // the recursion.
        const QString fitted = fit(m_kind, InputFilter::normalise(t));
        if (fitted != t) QLineEdit::setText(fitted);
    });
}

MaskEdit::MaskEdit(Kind kind, const QString &name, QWidget *parent) : MaskEdit(kind, parent) { setObjectName(name); }

QString MaskEdit::emptyText(Kind kind) {
    QString t = templateOf(kind);
    t.replace(QLatin1Char('9'), QLatin1Char(' '));
    return t;
}

// For example, ShamsiDate10 with "1402/3/15" becomes "1402/ 3/15" by the part-by-part path;
// "14020315", which has no separators, fills the places in order as "1402/03/15"; Time with "9:5"
// becomes " 9: 5".
QString MaskEdit::fit(Kind kind, const QString &text) {
    const QString tmpl = templateOf(kind);
    QString out = emptyText(kind);
    const QChar sep = kind == Time ? QLatin1Char(':') : QLatin1Char('/');
    const QStringList want = tmpl.split(sep);
    const QStringList got = text.split(sep);
    // When the number of parts differs from the template's, the text falls to the path below, and
    // a separator there takes up a place as a blank.
    if (got.size() == want.size()) {
        // Part by part, right aligned: the last characters of a longer part, blanks
        // before a shorter one.
        int pos = 0;
        for (int i = 0; i < want.size(); ++i) {
            const int n = want[i].size();
            QString part = got[i].right(n);
            part = QString(n - part.size(), QLatin1Char(' ')) + part;
            for (int j = 0; j < n; ++j) out[pos + j] = part[j].isDigit() ? part[j] : QLatin1Char(' ');
            pos += n + 1;
        }
        return out;
    }
    // No separators: the characters fill the digit places in order.
    int pos = 0;
    for (QChar c : text) {
        while (pos < tmpl.size() && tmpl[pos] != QLatin1Char('9')) ++pos;
        // Characters left over once every place is filled are dropped.
        if (pos >= tmpl.size()) break;
        out[pos++] = c.isDigit() ? c : QLatin1Char(' ');
    }
    return out;
}

void MaskEdit::setText(const QString &text) { QLineEdit::setText(fit(m_kind, InputFilter::normalise(text))); }

bool MaskEdit::isSlot(int pos) const { return pos >= 0 && pos < m_template.size() && m_template[pos] == QLatin1Char('9'); }

// Writing through the base class still triggers the fitting in textChanged. Modified is set only
// when the text really changes, so a bare cursor move marks nothing, and the cursor is clamped to
// 0 through the template's length.
void MaskEdit::put(QString text, int cursor) {
    if (text != QLineEdit::text()) {
        QLineEdit::setText(text);
        setModified(true);  // typed by the user
    }
    setCursorPosition(qBound(0, cursor, int(m_template.size())));
}

// Separators are never blanked, so the length and the layout of the text stay the same.
QString MaskEdit::blanked(int from, int to) const {
    QString t = text();
    for (int i = from; i < to; ++i)
        if (isSlot(i)) t[i] = QLatin1Char(' ');
    return t;
}

QSize MaskEdit::minimumSizeHint() const {
    QSize size = QLineEdit::minimumSizeHint();
    // The template with zeros in the digit places measures the widest text the box can show.
    const int text = fontMetrics().horizontalAdvance(QString(m_template).replace(QLatin1Char('9'), QLatin1Char('0')));
    size.setWidth(qMax(size.width(), text + 2 * fontMetrics().averageCharWidth() + 8));
    return size;
}

void MaskEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // A blank box takes typing from its first place, however the focus came.
    if (isBlank() && !hasSelectedText()) setCursorPosition(0);
}

// Typing overwrites in place. In a blank box with the cursor at the end, typing starts again from
// place 0. A selection is blanked first and typing goes in at its start. Separators are skipped
// both before and after the digit, so typing '1' at place 1 of "  /  /  " leaves the cursor at 3,
// past the slash. In a full box with the cursor at the end, nothing is written.
void MaskEdit::typeChar(QChar c) {
    int pos = cursorPosition();
    if (pos >= m_template.size() && !hasSelectedText() && isBlank()) pos = 0;
    QString t = text();
    if (hasSelectedText()) {
        pos = selectionStart();
        t = blanked(pos, pos + selectedText().size());
    }
    while (pos < m_template.size() && !isSlot(pos)) ++pos;
    if (pos >= m_template.size()) return;
    t[pos++] = c;
    while (pos < m_template.size() && !isSlot(pos)) ++pos;
    put(t, pos);
}

void MaskEdit::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste)) {
        // Only ASCII digits of the clipboard are typed, one by one from the cursor, so a pasted
        // "1402/03/15" fills "1402/03/15" through typeChar's skipping of separators.
        for (QChar c : InputFilter::normalise(QGuiApplication::clipboard()->text()))
            if (c.isDigit() && c.unicode() < 0x80) typeChar(c);
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        copy();
        if (hasSelectedText()) put(blanked(selectionStart(), selectionStart() + selectedText().size()), selectionStart());
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return;

    switch (event->key()) {
    case Qt::Key_Backspace: {
        if (hasSelectedText()) {
            const int from = selectionStart();
            put(blanked(from, from + selectedText().size()), from);
            return;
        }
        // Steps left past separators, blanks the first digit place it reaches and leaves the
        // cursor on it.
        int pos = cursorPosition() - 1;
        while (pos >= 0 && !isSlot(pos)) --pos;
        if (pos >= 0) put(blanked(pos, pos + 1), pos);
        return;
    }
    case Qt::Key_Delete: {
        // The places are blanked forward from the cursor while the cursor stays put; a separator
        // under the cursor is left as it is.
        const int from = hasSelectedText() ? selectionStart() : cursorPosition();
        const int to = hasSelectedText() ? from + int(selectedText().size()) : from + 1;
        put(blanked(from, to), from);
        return;
    }
    default:
        break;
    }
    const QString typed = InputFilter::normalise(event->text());
    // A space clears one place the way a digit fills it; any other printable character is dropped,
    // and keys with no text (arrows, Tab) go on to QLineEdit.
    if (typed.size() == 1 && typed[0].isPrint()) {
        const QChar c = typed[0];
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ')) typeChar(c);
        return;  // anything else is not a digit of the mask
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::setExitCheck(ExitCheck check) {
    m_check = std::move(check);
    // The registered closure reads m_check each time it runs, so a check set later replaces the
    // earlier one without a second registration, and an empty check makes runExitCheck accept.
    if (m_check && !m_checkKept) {
        exitCheck(this, [this] { return runExitCheck(); });
        m_checkKept = true;
    }
}

void MaskEdit::useDateExit(const DateExitOptions &options) {
    setExitCheck([options](const QString &text) {
        // The server date is fetched only when a later-than-today message is set; otherwise
        // DateExit receives an empty date.
        const QString today = options.laterThanTodayMessage.isEmpty() ? QString() : mastdata().ServerDate();
        return DateExit(text, today, options);
    });
}

void MaskEdit::useValidityDateExit(std::function<bool()> when) {
    setExitCheck([when](const QString &text) {
        // When the condition given is false, the text is accepted as it stands.
        if (when && !when()) return DateBoxAnswer{DateBoxAction::Accept, text, {}, false};
        return ValidityDateExit(text, mastdata().ServerDate());
    });
}

bool MaskEdit::runExitCheck() {
    if (!m_check) return true;
    bool accepted = true;
    platform::guarded([&] {
        const DateBoxAnswer answer = m_check(text());
        // The answer's text replaces the box's text even when it is accepted, so the check can
        // reformat what was typed.
        setText(answer.text);
        if (!answer.accepted()) {
            accepted = false;
            errore().Show(answer.message);
            setFocus(Qt::OtherFocusReason);
        }
    });
    return accepted;
}
