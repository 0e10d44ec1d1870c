#pragma once
// What the claim forms share: the date completion of their date boxes (a wrong
// date: the platform's message box, the focus back, the completed text kept), and
// the doctor pair whose unknown code stays with "همه پزشكان" as its name.

#include <QList>
#include <QObject>
#include <QString>

class ActionTable;
class MaskEdit;
class QEvent;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

void useClaimDateExit(MaskEdit *box);

// The keys of the claim forms' two dates: Enter or Down in the first goes to the
// last and Up to before; Enter in the last goes to after and Up to the first.
// True when the event was one of them (and is done).
bool claimDateKey(QObject *watched, QEvent *event, MaskEdit *first, MaskEdit *last, QWidget *before, QWidget *after);

// Both dates of a claim form: the date completion on each, and form watching their
// keys (its eventFilter hands them to claimDateKey).
void useClaimDates(QObject *form, MaskEdit *first, MaskEdit *last);

// A line edit and a radio button named name, made in parent.
QLineEdit *namedLineEdit(const char *name, QWidget *parent);
QRadioButton *namedRadio(const char *name, const QString &caption, QWidget *parent);

// The form's popup menu (its context menu): per entry an action named name showing
// text, which runs the entry run of the form's action table as its key does.
struct PopupEntry {
    QString name, text, run;
};
void addPopupMenu(QWidget *form, ActionTable *actions, const QList<PopupEntry> &entries);

// A code box beside its (wider) name box, as the claim forms lay their pairs.
QHBoxLayout *codeNameRow(QLineEdit *code, QLineEdit *name);

class ClaimDoctor : public QObject {
    Q_OBJECT
public:
    ClaimDoctor(QLineEdit *code, QLineEdit *name, QWidget *next);
    // The doctor code when a doctor is chosen (code and name both non-empty); else empty.
    QString chosen() const;
    void lookup();     // typing in the code
    void leave();      // leaving the code
    bool openList();   // Page Down or Insert: every doctor, active or not

    static const QString kAllDoctors;  // "همه پزشكان"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_code;
    QLineEdit *m_name;
};
