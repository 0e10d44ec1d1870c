#include "forms/shell/inputfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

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
    }
    return QObject::eventFilter(watched, event);
}
