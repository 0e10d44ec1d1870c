#pragma once
// The filter widgets every report form shares, beside the code-and-name pair
// (forms/shell/codepair.h) and the masked date and time boxes (forms/shell/maskedit.h):
//
//   DateBasis        the radio pair "تاريخ معالجه" / "تاريخ ثبت" that says which date
//                    column of a treatment event a window applies to.
//   MultiSelectList  a code box over a visible list of names and a hidden list of
//                    codes at the same positions (several insurers or services):
//                      - leaving the code box with a code of an existing row adds its
//                        name and code and empties the box; an unknown code empties
//                        the box, Terrore says "اين كد موجود نمي باشد." and the focus
//                        comes back;
//                      - Page Down or Insert picks a row through Tsearch_c;
//                      - Enter or Down moves to the declared next control;
//                      - the remove button takes the selected item out of both lists
//                        (nothing when none is selected);
//                      - codes() is what a run binds (reports::Where::inList); an
//                        empty list means no condition; a code entered twice is
//                        listed twice.
//   reportDateExit   the report forms' check on leaving a date box.

#include "forms/shell/codepair.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

class MaskEdit;

class DateBasis : public QWidget {
    Q_OBJECT
public:
    // treatmentName / recordName: objectNames of the two radio buttons.
    DateBasis(const QString &treatmentName, const QString &recordName, QWidget *parent = nullptr);

    QRadioButton *treatment;  // "تاريخ معالجه": date_moalejeh (the default)
    QRadioButton *recorded;   // "تاريخ ثبت": sdate

    // "date_moalejeh" or "sdate", with alias and a dot in front when alias is given.
    QString column(const QString &alias = QString()) const;
    void reset();  // back to the treatment date
};

class MultiSelectList : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString table{};  // one of CodePair::tables()
        CodePair::NameCheck check = CodePair::NameCheck::ActiveRows;
        QString listSql{};  // the lookup list (code, name); empty: CodePair::listFor(table)
        QVariantMap listParams{};
        QWidget *next = nullptr;  // where Enter and Down go
    };

    // names is the visible list, codes the hidden one; remove may be null.
    MultiSelectList(QLineEdit *code, QListWidget *names, QListWidget *codes, QAbstractButton *remove, Setup setup);

    QLineEdit *codeEdit() const { return m_code; }
    QListWidget *namesList() const { return m_names; }
    QListWidget *codesList() const { return m_codes; }

    QStringList codes() const;
    QStringList names() const;
    bool isEmpty() const { return m_codes->count() == 0; }

    // Leaving the code box: adds the typed code's row, or refuses it (see above).
    // True when nothing was refused.
    bool addTyped();
    // Page Down or Insert: the lookup dialog; true when a row was added.
    bool openLookup();
    void add(const QString &code, const QString &name);
    void removeSelected();
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_code;
    QListWidget *m_names;
    QListWidget *m_codes;
    Setup m_setup;
};

// How a report form's date box is checked when the focus leaves it.
enum class ReportDateCheck {
    Full,       // completed, valid, and not after today (start or end message)
    ValidOnly,  // completed and valid
    None,       // no check
};
// Installs the check on box; start says which "after today" message it gives.
void reportDateExit(MaskEdit *box, ReportDateCheck check, bool start);
