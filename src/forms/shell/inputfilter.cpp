#include "forms/shell/inputfilter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QPointer>
#include <QValidator>

QString InputFilter::normalise(const QString &typed) {
    QString out;
    out.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        const char16_t u = c.unicode();
        // A NUL is no character of any text (PostgreSQL refuses it); half of a character
        // made of two halves (the other half cut off by a box's limit) is none either.
        if (u == 0) continue;
        if (c.isHighSurrogate() && (i + 1 == typed.size() || !typed[i + 1].isLowSurrogate())) continue;
        if (c.isLowSurrogate() && (i == 0 || !typed[i - 1].isHighSurrogate())) continue;
        if (u >= 0x06F0 && u <= 0x06F9) out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) out += QChar(u'0' + (u - 0x0660));
        else if (u == 0x06CC) out += QChar(0x064A);
        else out += c;
    }
    return out;
}

namespace {
const char *const kFolds = "clinicFoldsInsertedText";

// The characters of document from position on for count characters folded, each in
// its place (a NUL or a lone half of a pair removed), so that the rest of the
// document keeps its places.
void foldRange(QTextDocument *document, int position, int count) {
    QTextCursor cursor(document);
    for (int i = position + count - 1; i >= position; --i) {
        const QChar c = document->characterAt(i);
        QString around(c);
        if (c.isHighSurrogate()) around += document->characterAt(i + 1);
        if (c.isLowSurrogate() && i > 0) around.prepend(document->characterAt(i - 1));
        if (InputFilter::normalise(around) == around) continue;
        const QString folded = around.size() == 1 ? InputFilter::normalise(around) : QString();
        cursor.setPosition(i);
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        if (folded.isEmpty()) cursor.removeSelectedText();
        else cursor.insertText(folded);
    }
}

// A box's validator that sees what is typed, pasted or dropped as the clinic's keyboard
// types it: a pasted Persian digit is a digit to a digits-only box, as a typed one is.
class FoldingValidator : public QValidator {
public:
    FoldingValidator(const QValidator *inner, QObject *parent) : QValidator(parent), m_inner(inner) {}
    State validate(QString &input, int &pos) const override {
        const QString folded = InputFilter::normalise(input);
        if (folded != input) {
            pos = int(InputFilter::normalise(input.left(pos)).size());
            input = folded;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override {
        if (m_inner) m_inner->fixup(input);
    }

private:
    QPointer<const QValidator> m_inner;
};

// The box's validator (one a form set since it was last looked at) behind a folding one.
void foldBeforeValidating(QLineEdit *line) {
    const QValidator *v = line->validator();
    if (v && !dynamic_cast<const FoldingValidator *>(v)) line->setValidator(new FoldingValidator(v, line));
}
}  // namespace

void InputFilter::foldInsertedText(QWidget *box) {
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        foldBeforeValidating(line);
        if (box->property(kFolds).toBool()) return;
        box->setProperty(kFolds, true);
        // Typed keys arrive folded already; a paste or a drop does not.
        connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
            const QString folded = normalise(text);
            if (folded == text) return;
            const int at = int(normalise(text.left(line->cursorPosition())).size());
            line->setText(folded);
            line->setCursorPosition(at);
        });
        return;
    }
    if (box->property(kFolds).toBool()) return;
    QTextDocument *document = nullptr;
    if (auto *edit = qobject_cast<QTextEdit *>(box)) document = edit->document();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) document = plain->document();
    if (!document) return;
    box->setProperty(kFolds, true);
    // What the user puts into the box while it has the focus; a text the program
    // loads into it is shown as it is.
    connect(document, &QTextDocument::contentsChange, box, [box, document](int position, int, int added) {
        if (added > 0 && box->hasFocus()) foldRange(document, position, added);
    });
}

void InputFilter::install() {
    static InputFilter *filter = nullptr;
    if (filter) return;
    filter = new InputFilter(qApp);
    qApp->installEventFilter(filter);
}

bool InputFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString text = k->text();
        const QString fixed = normalise(text);
        if (fixed != text) {
            int key = k->key();
            if (fixed.size() == 1 && fixed[0].isDigit()) key = Qt::Key_0 + (fixed[0].unicode() - u'0');
            QKeyEvent replaced(k->type(), key, k->modifiers(), fixed, k->isAutoRepeat(), ushort(k->count()));
            QCoreApplication::sendEvent(watched, &replaced);
            return true;
        }
    } else if ((event->type() == QEvent::Polish || event->type() == QEvent::FocusIn) && watched->isWidgetType()) {
        foldInsertedText(static_cast<QWidget *>(watched));
    }
    return QObject::eventFilter(watched, event);
}
