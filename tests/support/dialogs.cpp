/*
 * Implements the form-test helpers. While a DialogRecorder lives, it installs the modal handler:
 * every dialog is logged as a ShownDialog and answered by the next scripted Answer, a closure that
 * returns the dialog's result code. press, click, accept and reject build those closures; then and
 * visible wrap one answer in another. The free functions send keys, typed text and focus moves to
 * widgets and let events run. FormTestDatabase writes a ci.cnf for a new test database, connects
 * the data module to it, keeps a copy of the settings row for restoreSettings, and registers
 * itself as the current database.
 */
#include "dialogs.h"

#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/modal.h"

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>

DialogRecorder::DialogRecorder() {
    modal::setHandler([this](QDialog &dialog) {
        m_shown << describe(dialog);
        if (onShow) onShow(dialog);
        // Resetting the result means an answer that neither accepts nor rejects returns 0, not a
        // result left over from an earlier showing.
        dialog.setResult(0);  // as a real showing starts
        // Once the script is used up, each further dialog is rejected, as its close box would do.
        Answer answer = m_script.isEmpty() ? reject() : m_script.takeFirst();
        return answer(dialog);
    });
}

// Clears the modal handler; dialogs shown after the recorder is gone no longer reach its script.
DialogRecorder::~DialogRecorder() { modal::setHandler({}); }

int DialogRecorder::count(const QString &name) const {
    return int(std::count_if(m_shown.begin(), m_shown.end(), [&](const ShownDialog &d) { return d.name == name; }));
}

QStringList DialogRecorder::names() const {
    QStringList n;
    for (const ShownDialog &d : m_shown) n << d.name;
    return n;
}

ShownDialog DialogRecorder::describe(QDialog &dialog) {
    ShownDialog d{dialog.objectName(), dialog.windowTitle(), {}, {}};
    // A message box's own text is taken first; otherwise the first visible label or plain-text
    // memo becomes the main text (see below).
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) d.text = box->text();
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        // isVisibleTo checks against the dialog itself, so a child hidden inside the dialog is
        // skipped even though the dialog is not on screen yet.
        if (!w->isVisibleTo(&dialog)) continue;
        QString t;
        if (auto *l = qobject_cast<QLabel *>(w)) t = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w)) t = b->text();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) t = m->toPlainText();
        else if (auto *e = qobject_cast<QLineEdit *>(w)) t = e->text();
        if (t.isEmpty()) continue;
        d.texts << t;
        if (d.text.isEmpty() && (qobject_cast<QLabel *>(w) || qobject_cast<QPlainTextEdit *>(w))) d.text = t;
    }
    return d;
}

DialogRecorder::Answer DialogRecorder::press(int key, const QString &text) {
    return [key, text](QDialog &dialog) {
        // The key goes to the dialog's focused control, or to the dialog itself when nothing in it
        // has focus.
        QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key(key), text, Qt::NoModifier);
        return dialog.result();
    };
}

DialogRecorder::Answer DialogRecorder::click(const QString &button) {
    return [button](QDialog &dialog) {
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>()) {
            // The first button whose objectName or caption matches is clicked.
            if (b->objectName() == button || b->text() == button) {
                b->click();
                return dialog.result();
            }
        }
        // With no match, the test is not stopped: a warning is printed and the dialog is rejected.
        qWarning("no button %s on %s", qPrintable(button), qPrintable(dialog.objectName()));
        dialog.reject();
        return dialog.result();
    };
}

DialogRecorder::Answer DialogRecorder::accept() {
    return [](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    };
}

DialogRecorder::Answer DialogRecorder::reject() {
    return [](QDialog &dialog) {
        dialog.reject();
        return dialog.result();
    };
}

DialogRecorder::Answer DialogRecorder::then(std::function<void(QDialog &)> f, Answer answer) {
    return [f = std::move(f), answer = std::move(answer)](QDialog &dialog) {
        f(dialog);
        return answer(dialog);
    };
}

DialogRecorder::Answer DialogRecorder::pickCode(int code, QStringList *offered) {
    return then(
        [code, offered](QDialog &) {
            // The lookup form is reached through search_c(), not through the dialog passed in.
            Tsearch_c &s = search_c();
            const QAbstractItemModel *m = s.DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                const QModelIndex i = m->index(r, 0);
                if (offered) *offered << i.data().toString();
                // Every row is visited; if the code appears twice, the last matching row becomes
                // current.
                if (i.data().toInt() == code) s.DBGrid1->setCurrentIndex(i);
            }
            s.Accept();
        },
        accept());
}

DialogRecorder::Answer DialogRecorder::visible(Answer answer) {
    return [answer = std::move(answer)](QDialog &dialog) {
        // The active window and the dialog's focus are remembered because showing the dialog
        // changes both; after answering, the dialog is hidden and the earlier window is activated
        // again.
        QWidget *before = QApplication::activeWindow();
        QWidget *focus = dialog.focusWidget();
        showActive(&dialog);
        if (focus) focus->setFocus();
        const int result = answer(dialog);
        dialog.hide();
        if (before) showActive(before);
        return result;
    };
}

bool showActive(QWidget *form) {
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form);
    return QTest::qWaitForWindowActive(form);
}

void typeText(QWidget *w, const QString &text) {
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        // Only ASCII gets a key code, taken from the upper case: 'a' becomes 0x41, Qt::Key_A.
        // Other letters are sent as Key_unknown, with the character carried in the event text.
        const Qt::Key key = u < 0x80 ? Qt::Key(u) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, w, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(c), Qt::NoModifier);
    }
}

void pressKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(w, Qt::Key(key), modifiers); }

void focusOn(QWidget *w) {
    w->setFocus(Qt::MouseFocusReason);
    // Processing events lets the focus-in handlers run before the caller goes on.
    QCoreApplication::processEvents();
}

QWidget *leave(QWidget *w) {
    QTest::keyClick(w, Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Returns whichever widget holds the focus after the Tab has been handled, which may be a
    // different form's control.
    return QApplication::focusWidget();
}

namespace {
// Set by the newest constructor, and cleared only when that same object is destroyed.
FormTestDatabase *currentDatabase = nullptr;
}

FormTestDatabase::FormTestDatabase() {
    // The file goes into the database's folder before ConnectDatabase reads that folder; if it
    // cannot be opened, nothing is written and no error is raised.
    QFile cnf(QDir(m_db.folder()).filePath(QStringLiteral("ci.cnf")));
    if (cnf.open(QIODevice::WriteOnly)) cnf.write(m_db.cnfText().toUtf8());
    cnf.close();
    mastdata().ConnectDatabase(m_db.folder());
    QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM d_tanzimat"));
    // Only the first settings row is kept; an empty table leaves m_settings empty.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) m_settings.insert(q.record().fieldName(i), q.value(i));
    currentDatabase = this;
}

FormTestDatabase::~FormTestDatabase() {
    if (currentDatabase == this) currentDatabase = nullptr;
}

FormTestDatabase *FormTestDatabase::current() { return currentDatabase; }

void FormTestDatabase::restoreSettings() const {
    // All rows are deleted first, so with no saved settings the table is left empty.
    exec(QStringLiteral("DELETE FROM d_tanzimat"));
    if (m_settings.isEmpty()) return;
    QStringList columns, marks;
    QVariantMap params;
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        columns << it.key();
        // Placeholders are numbered by the map's size before each insert: two columns give :v0 and
        // :v1.
        marks << QStringLiteral(":v%1").arg(params.size());
        params.insert(QStringLiteral("v%1").arg(params.size()), it.value());
    }
    exec(QStringLiteral("INSERT INTO d_tanzimat (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         params);
}

void FormTestDatabase::exec(const QString &sql, const QVariantMap &params) const { db::exec(mastdata().Dent, sql, params); }
