#pragma once
// A label that shows a stored text (a patient's name, a referrer, an insurer, an
// operator): the text never widens its form. The label asks its layout for the room
// of a short text (25 characters), keeps at least that of a word (8), and takes what
// the form gives it; a text wider than that is drawn cut, with an ellipsis at its
// end, and the whole text is the label's tooltip. The text is cut to the label's
// width as it is drawn, so the form keeps its size whatever it shows, and a short
// text after a long one is shown whole.
//
//   auto *moaref = new StoredTextLabel(QStringLiteral("moaref"), panel);
//   moaref->setText(boxText(v->value("moaref")));   // drawn cut; whole in moaref->toolTip()
//
// text() stays the whole text (code that reads it gets what was stored); shownText()
// is what the label draws.

#include <QLabel>

class StoredTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit StoredTextLabel(QWidget *parent = nullptr);
    StoredTextLabel(const QString &objectName, QWidget *parent);

    void setText(const QString &text);
    void clear();
    // The text as drawn at the label's width: whole, or cut with an ellipsis.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
};
