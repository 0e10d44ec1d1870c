#pragma once
// The masked edit of dates and times. Its text always has the fixed form of its
// kind, blanks where nothing is typed:
//   ShamsiDate8   mask "!99/99/99;1;_"    empty text "  /  /  "
//   ShamsiDate10  mask "!9999/99/99;1;_"  empty text "    /  /  "
//   Time          mask "99:99"            empty text "  :  "
// Typing overwrites digit by digit and steps over "/" and ":". setText fits any
// text to the form (a ShamsiDate10 written into a ShamsiDate8 box keeps the last
// two characters of each part) and fires textChanged like a typed change.
// On leaving the box an exit check (a date protocol) may complete the text, or
// refuse it: the message goes to Terrore and the focus comes back.

#include "core/shell/dates.h"

#include <QLineEdit>
#include <functional>

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    enum Kind { ShamsiDate8, ShamsiDate10, Time };

    explicit MaskEdit(Kind kind, QWidget *parent = nullptr);
    MaskEdit(Kind kind, const QString &name, QWidget *parent);

    Kind kind() const { return m_kind; }
    static QString emptyText(Kind kind);
    QString emptyText() const { return emptyText(m_kind); }
    bool isBlank() const { return text() == emptyText(); }

    // text fitted to the box's form; fires textChanged when the text changes.
    // (Text set through a QLineEdit pointer is fitted too, with a second textChanged.)
    void setText(const QString &text);
    void clear() { setText(QString()); }
    static QString fit(Kind kind, const QString &text);

    // What the box does when the focus leaves it: the answer's text is written into
    // the box; on Refocus the message is shown in Terrore and the focus comes back.
    using ExitCheck = std::function<DateBoxAnswer(const QString &text)>;
    // The check is kept with the box's exit checks (exitchecks.h): saves run it too.
    void setExitCheck(ExitCheck check);
    // The date-exit protocol (ShamsiDate8), today from mastdata().ServerDate() when
    // options refuse dates after today.
    void useDateExit(const DateExitOptions &options = {});
    // The validity-date protocol (ShamsiDate10), today from mastdata().ServerDate();
    // while when is set and gives false the box is left without a check.
    void useValidityDateExit(std::function<bool()> when = {});
    // Runs the exit check now, as leaving the box does; true when it accepted.
    bool runExitCheck();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

public:
    // Never narrower than its whole text.
    QSize minimumSizeHint() const override;

private:
    bool isSlot(int pos) const;
    void put(QString text, int cursor);
    QString blanked(int from, int to) const;
    void typeChar(QChar c);

    Kind m_kind;
    QString m_template;  // "99/99/99": 9 a digit place, anything else a literal
    ExitCheck m_check;
    bool m_checkKept = false;  // runExitCheck is among the box's exit checks
};
