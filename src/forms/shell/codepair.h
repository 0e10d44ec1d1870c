#pragma once
// A code edit paired with a read-only name edit. The pair keeps the rules every
// form shares:
//   1. only the digits 0 to 9 (with Backspace and Enter) are typed in the code;
//   2. each change of the code looks its name up among the active rows of the
//      pair's table (services: the dentistry group's, core/masterdata/services; the Latin name when mastdata().zaban is 1);
//      unknown, empty or beyond what the code column holds: the name is emptied;
//   3. Enter or Down moves to the next control; Page Down or Insert opens Tsearch_c
//      on the pair's list (services: those of the dentistry group, active
//      or not) and an accepted row fills code and name (only the name
//      with Setup::pickNameOnly);
//   4. leaving a code whose name is empty empties the code and Terrore says
//      "اين كد موجود نمي باشد.", the focus coming back (an exit check: saves run it too).
// A form declares its pairs; it never writes these rules again.

#include <QLineEdit>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

class DataSet;

class CodePair : public QObject {
    Q_OBJECT
public:
    enum class NameCheck {
        ActiveRows,  // the name of an active row only
        AllRows,     // any row with the code
        None,        // no look-up: the name is only emptied with the code, leaving is free
    };

    struct Setup {
        // The table whose names the code edit looks up; one of tables().
        QString table{};
        // The list Page Down or Insert shows (columns code and name); empty:
        // listFor(table).
        QString listSql{};
        QVariantMap listParams{};
        // Where Enter and Down go; null: the next control in tab order.
        QWidget *next = nullptr;
        NameCheck check = NameCheck::ActiveRows;
        bool digitsOnly = true;
        // The lookup dialog's pick fills only the name box (the code box keeps what
        // was typed): for pairs whose stored value is the name.
        bool pickNameOnly = false;
        // Also run when a row is accepted in the lookup dialog, with ADOQuery2 on it
        // (forms that copy more columns than code and name).
        std::function<void(const DataSet &list)> picked{};
        // The name look-up (a :code parameter, the name first); empty: the table's usual one.
        QString nameSql{};
    };

    CodePair(QLineEdit *code, QLineEdit *name, Setup setup);

    QLineEdit *code() const { return m_code; }
    QLineEdit *name() const { return m_name; }
    const Setup &setup() const { return m_setup; }
    // The trimmed code, and whether a name was found for it.
    QString codeText() const { return m_code->text().trimmed(); }
    bool found() const { return !m_name->text().isEmpty(); }

    // Rule 2, as a change of the code runs it.
    void lookupName();
    // Rule 3's lookup dialog; true when a row was taken.
    bool openLookup();
    // Rule 4, as leaving the code edit runs it; false when the code was refused.
    bool checkLeave();

    // The tables a pair may name, and the usual list of each: code and name of
    // its active rows ordered by name.
    static const QStringList &tables();
    static QString listFor(const QString &table);
    // Rule 2's look-up on its own: the name shown for code among the rows of table
    // that check admits; none for an empty, non-numeric or unknown code.
    static std::optional<QString> nameOf(const QString &table, NameCheck check, const QString &code, const QString &sql = QString());
    // Rule 3's keys on a code box: Enter or Down to the next control, Page Down or
    // Insert runs lookup (through platform::guarded). True when the event was one of
    // them (and is done).
    static bool codeKey(QWidget *code, QEvent *event, const std::function<void()> &lookup);

    static const QString kUnknownCode;  // "اين كد موجود نمي باشد."
    // A pair whose name box stores the name: a name longer than the box's column is
    // refused, never cut.
    static const QString kNameTooLong;
    static const QString kNoLatinName;  // "Not Found Value"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString nameSql(const QString &table, NameCheck check);

    // Whether name holds whole in the name box (its column's width, its own limit).
    bool fitsNameBox(const QString &name) const;

    QLineEdit *m_code;
    QLineEdit *m_name;
    Setup m_setup;
    bool m_nameTooLong = false;  // the code typed names a name the box cannot hold
};
