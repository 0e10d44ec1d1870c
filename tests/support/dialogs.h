#pragma once
// Helpers for form tests: a recorder that receives every dialog the program shows
// through the modal seam, logs it and answers it from a script; the controls of a
// form found by objectName; keys and typed text sent to them; a fresh clinic
// database in a temporary folder for the data module.
//
//   DialogRecorder dialogs;                          // installs the handler
//   dialogs.script({DialogRecorder::press(Qt::Key_Return)});
//   form.show(); showActive(&form);
//   typeText(control<QLineEdit>(&form, "c_doctor"), "7");
//   leave(control<QLineEdit>(&form, "c_doctor"));
//   QCOMPARE(dialogs.last().name, "Terrore");
//   QCOMPARE(dialogs.last().text, "اين كد موجود نمي باشد.");

#include "testdb.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// One showing of a dialog: its objectName, title, its main text (a message box's
// text, a panel's or label's caption, a memo) and every visible text it holds.
struct ShownDialog {
    QString name{};
    QString title{};
    QString text{};
    QStringList texts{};
};

class DialogRecorder {
public:
    using Answer = std::function<int(QDialog &dialog)>;

    DialogRecorder();   // installs the handler
    ~DialogRecorder();  // restores the real showing

    // Answers for the next dialogs, in order. With none left a dialog is closed
    // as by its close box (reject).
    void script(QList<Answer> answers) { m_script += answers; }
    // Runs before each dialog is answered (after it is logged).
    std::function<void(QDialog &)> onShow;

    const QList<ShownDialog> &shown() const { return m_shown; }
    ShownDialog last() const { return m_shown.isEmpty() ? ShownDialog{} : m_shown.last(); }
    int count() const { return int(m_shown.size()); }
    int count(const QString &name) const;
    QStringList names() const;
    void clear() { m_shown.clear(); }
    int pending() const { return int(m_script.size()); }

    // Answers: press a key on the dialog's focused control (Enter on its default
    // button, Escape, typing on a list); click the button whose objectName or
    // text is given; accept or reject; or run f on it first and then answer.
    static Answer press(int key, const QString &text = QString());
    static Answer click(const QString &button);
    static Answer accept();
    static Answer reject();
    static Answer then(std::function<void(QDialog &)> f, Answer answer);
    // For the code lookup dialog: selects the row whose first column is code, adds
    // every code listed to offered when given, accepts the row.
    static Answer pickCode(int code, QStringList *offered = nullptr);
    // Shows the dialog (without blocking) and waits until it is active, then
    // answers; for what needs a laid-out window (moving in a grid, mouse clicks).
    static Answer visible(Answer answer);

    static ShownDialog describe(QDialog &dialog);

private:
    QList<Answer> m_script;
    QList<ShownDialog> m_shown;
};

// The control named name under root (itself included); fails the test when none.
template <class T = QWidget>
T *control(QObject *root, const QString &name) {
    if (root->objectName() == name)
        if (auto *self = qobject_cast<T *>(root)) return self;
    T *w = root->findChild<T *>(name);
    if (!w) qWarning("no control named %s", qPrintable(name));
    return w;
}

// Shows a form and waits until it is the active window (keys, focus moves and
// window shortcuts need that offscreen too).
bool showActive(QWidget *form);
// Sends each character as a key press and release (Persian letters included).
void typeText(QWidget *w, const QString &text);
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Gives w the focus as a click would (its form must be active).
void focusOn(QWidget *w);
// Leaves w with Tab as the user does; gives the control that has the focus after.
QWidget *leave(QWidget *w);

// A clinic database for the data module: a fresh test database (SQLite, or
// PostgreSQL when the test runs for it), a "ci.cnf" naming it in a temporary folder
// and mastdata().ConnectDatabase on it. exec runs a statement there.
class FormTestDatabase {
public:
    FormTestDatabase();
    ~FormTestDatabase();
    FormTestDatabase(const FormTestDatabase &) = delete;
    FormTestDatabase &operator=(const FormTestDatabase &) = delete;
    // The database the data module works on now; none before the first or after the last.
    static FormTestDatabase *current();
    // Puts back the settings row as the database was made with (d_tanzimat).
    void restoreSettings() const;
    void exec(const QString &sql, const QVariantMap &params = {}) const;
    QString folder() const { return m_db.folder(); }
    bool postgres() const { return m_db.postgres(); }
    // The database itself, for the connections of other workstations.
    const TestDatabase &database() const { return m_db; }

private:
    TestDatabase m_db;
    QVariantMap m_settings;  // column -> value of the settings row as made
};
