#include "forms/shell/storedtextlabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {
// The room a stored text asks of its layout, and the room it keeps however narrow
// its form, in average characters.
constexpr int kAskedChars = 25;
constexpr int kKeptChars = 8;
}

StoredTextLabel::StoredTextLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

StoredTextLabel::StoredTextLabel(const QString &objectName, QWidget *parent) : StoredTextLabel(parent) {
    setObjectName(objectName);
}

void StoredTextLabel::setText(const QString &text) {
    QLabel::setText(text);
    setToolTip(text);
}

void StoredTextLabel::clear() { setText(QString()); }

QString StoredTextLabel::shownText() const {
    const QFontMetrics fm = fontMetrics();
    const int room = qMax(0, textRect().width());
    QString shown = fm.elidedText(text(), Qt::ElideRight, room);
    // A cut Persian text keeps its last letter joined to the ellipsis, which can make it
    // a little wider than the room it was cut for: cut it shorter until it fits.
    for (int width = room; shown != text() && width > 0 && fm.horizontalAdvance(shown) > room;) {
        width -= qMax(1, fm.horizontalAdvance(shown) - room);
        shown = fm.elidedText(text(), Qt::ElideRight, width);
    }
    return shown;
}

// A long text asks for the room of a short one only, so that it does not take room
// from the boxes beside it; what the form has to spare it takes as any label does.
QSize StoredTextLabel::sizeHint() const {
    const QSize whole = QLabel::sizeHint();
    const int chrome = width() - textRect().width();
    return {qMin(whole.width(), chrome + kAskedChars * fontMetrics().averageCharWidth()), whole.height()};
}

// A text no longer than a short word is never cut; a longer one may be cut down to
// that, so the text never holds its form wider.
QSize StoredTextLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    const int chrome = width() - textRect().width();
    return {qMin(whole.width(), chrome + kKeptChars * fontMetrics().averageCharWidth()), whole.height()};
}

// Where QLabel draws its text: the contents less the margin and, on the side the
// text is aligned to, the indent.
QRect StoredTextLabel::textRect() const {
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int ind = indent();
    if (ind < 0 && frameWidth() > 0) ind = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (ind > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        if (a & Qt::AlignLeft) r.setLeft(r.left() + ind);
        else if (a & Qt::AlignRight) r.setRight(r.right() - ind);
    }
    return r;
}

void StoredTextLabel::paintEvent(QPaintEvent *) {
    // A text set through QLabel itself is the tooltip too.
    if (toolTip() != text()) setToolTip(text());
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
