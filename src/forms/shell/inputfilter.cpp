#include "forms/shell/inputfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

QString InputFilter::normalise(const QString &typed) {
    QString out = typed;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
        else if (u == 0x06CC) c = QChar(0x064A);
    }
    return out;
}

namespace {
const char *const kFolds = "clinicFoldsInsertedText";

// Folds the characters of document from position on for count characters, one
// for one, so that the rest of the document keeps its places.
void foldRange(QTextDocument *document, int position, int count) {
    QTextCursor cursor(document);
    for (int i = position; i < position + count; ++i) {
        const QChar c = document->characterAt(i);
        const QString folded = InputFilter::normalise(QString(c));
        if (folded == QString(c)) continue;
        cursor.setPosition(i);
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        cursor.insertText(folded);
    }
}
}  // namespace

void InputFilter::foldInsertedText(QWidget *box) {
    if (box->property(kFolds).toBool()) return;
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        box->setProperty(kFolds, true);
        // Typed keys arrive folded already; a paste or a drop does not.
        connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
            const QString folded = normalise(text);
            if (folded == text) return;
            const int at = line->cursorPosition();
            line->setText(folded);
            line->setCursorPosition(at);
        });
        return;
    }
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
