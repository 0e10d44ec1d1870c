// A form's keys reach it from every box of its window: a text box (a line, a memo, a
// spin box, a combo box's editor, a date box) does not take a key the form gives for
// its own editing; the keys the form does not give keep their editing meaning, and a
// key acts only in the window it is pressed in (a dialog over the form keeps its
// boxes' keys, or gives them to its own table). Then every key of every form the
// program makes, pressed in every box of that form.

#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcutEvent>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A form with one box of a kind and an action table giving one key.
struct Form : QDialog {
    QWidget *box = nullptr;
    int runs = 0;
    Form(const QString &kind, const QKeySequence &key, QWidget *parent = nullptr) : QDialog(parent) {
        auto *l = new QVBoxLayout(this);
        if (!key.isEmpty()) {
            auto *actions = new ActionTable(this, {{.name = "runClick", .button = "run", .caption = "run",
                                                    .key = key, .handler = [this] { ++runs; }}});
            l->addWidget(actions->toolbar());
        }
        if (kind == "line") box = new QLineEdit(QStringLiteral("abc def"), this);
        if (kind == "date") {
            auto *date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date"), this);
            date->setText(QStringLiteral("03/05/07"));
            box = date;
        }
        if (kind == "memo") box = new QPlainTextEdit(QStringLiteral("abc def"), this);
        if (kind == "rich") box = new QTextEdit(QStringLiteral("abc def"), this);
        if (kind == "spin") {
            auto *spin = new QSpinBox(this);
            spin->setRange(0, 99999);
            spin->setValue(12345);
            box = spin;
        }
        if (kind == "combo") {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            combo->setEditText(QStringLiteral("abc def"));
            box = combo;
        }
        l->addWidget(box);
    }
    // What the box shows selected (a text box's selection).
    QString selected() const {
        if (auto *e = qobject_cast<QLineEdit *>(box)) return e->selectedText();
        if (auto *e = qobject_cast<QPlainTextEdit *>(box)) return e->textCursor().selectedText();
        if (auto *e = qobject_cast<QTextEdit *>(box)) return e->textCursor().selectedText();
        if (auto *e = qobject_cast<QComboBox *>(box)) return e->lineEdit()->selectedText();
        if (auto *e = qobject_cast<QAbstractSpinBox *>(box)) return e->findChild<QLineEdit *>()->selectedText();
        return {};
    }
    QString text() const {
        if (auto *e = qobject_cast<QLineEdit *>(box)) return e->text();
        if (auto *e = qobject_cast<QPlainTextEdit *>(box)) return e->toPlainText();
        if (auto *e = qobject_cast<QTextEdit *>(box)) return e->toPlainText();
        if (auto *e = qobject_cast<QComboBox *>(box)) return e->currentText();
        if (auto *e = qobject_cast<QAbstractSpinBox *>(box)) return e->text();
        return {};
    }
};

// Counts the shortcut events each action of a form's tables receives, and keeps them
// from running the handlers: the walk asks whether a key reaches the form's action,
// not what the form then does with it.
class ShortcutCounter : public QObject {
public:
    QHash<const QObject *, int> hits;
    QHash<const QObject *, int> ambiguous;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Shortcut) return false;
        if (static_cast<QShortcutEvent *>(event)->isAmbiguous()) ++ambiguous[watched];
        else ++hits[watched];
        return true;
    }
};

// The text boxes of a form: every control a user types into.
QList<QWidget *> textBoxes(QWidget *form) {
    QList<QWidget *> boxes;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->window() != form || w->focusPolicy() == Qt::NoFocus) continue;
        // A spin box's or a combo box's own line is the box itself.
        if (qobject_cast<QLineEdit *>(w) &&
            (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget())))
            continue;
        const auto *combo = qobject_cast<QComboBox *>(w);
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
            qobject_cast<QAbstractSpinBox *>(w) || (combo && combo->isEditable()))
            boxes << w;
    }
    return boxes;
}

// The box, and every container around it that is hidden or off, shown and switched
// on while a key is pressed in it (an editor's panel waits for its "new", an entry
// panel for its edit): a key reaches the form from every box, in whatever state of
// the form the box takes keys. Put back by the destructor.
class Reachable {
public:
    Reachable(QWidget *box, QWidget *form) {
        for (QWidget *w = box; w && w != form; w = w->parentWidget()) {
            if (w->isHidden()) m_hidden << w;
            if (w->testAttribute(Qt::WA_ForceDisabled)) m_off << w;
        }
        for (QWidget *w : std::as_const(m_off)) w->setEnabled(true);
        for (QWidget *w : std::as_const(m_hidden)) w->show();
    }
    ~Reachable() {
        for (const QPointer<QWidget> &w : std::as_const(m_off))
            if (w) w->setEnabled(false);
        for (const QPointer<QWidget> &w : std::as_const(m_hidden))
            if (w) w->hide();
    }

private:
    QList<QPointer<QWidget>> m_off, m_hidden;
};

QString describe(const QKeySequence &key) { return key.toString(QKeySequence::PortableText); }

}  // namespace

class TestFormKeys : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() { base = openWalkClinic(); }
    void cleanupTestCase() { base.reset(); }

    // A key pressed in a box of a form: the form's when its table gives it (the box
    // untouched), the box's own when not (Ctrl+A selects the box's text). A dialog
    // over the form is a window of its own: its box keeps a key only the form under
    // it gives, and a key its own table gives is the dialog's, not the form's.
    void formKeyBeforeBoxKey_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("formKey");    // the form's table gives it
        QTest::addColumn<QString>("dialogKey");  // the box is in a dialog over the form; "-": in the form
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("formRuns");
        QTest::addColumn<int>("dialogRuns");
        QTest::addColumn<bool>("boxSelects");  // Ctrl+A took effect in the box
        for (const char *box : {"line", "date", "memo", "rich", "spin", "combo"}) {
            const QString b = box;
            QTest::newRow(qPrintable(b + ": the form's Ctrl+E")) << b << "Ctrl+E" << "-" << "Ctrl+E" << 1 << 0 << false;
            QTest::newRow(qPrintable(b + ": the form's Ctrl+A")) << b << "Ctrl+A" << "-" << "Ctrl+A" << 1 << 0 << false;
            QTest::newRow(qPrintable(b + ": the form's Ctrl+Z")) << b << "Ctrl+Z" << "-" << "Ctrl+Z" << 1 << 0 << false;
            QTest::newRow(qPrintable(b + ": the form's Ctrl+K")) << b << "Ctrl+K" << "-" << "Ctrl+K" << 1 << 0 << false;
            // A date box keeps Ctrl+A, and selects nothing with it.
            const bool selects = b != "date";
            QTest::newRow(qPrintable(b + ": a key the form does not give"))
                << b << "Ctrl+E" << "-" << "Ctrl+A" << 0 << 0 << selects;
            QTest::newRow(qPrintable(b + ": in a dialog, a key only the form gives"))
                << b << "Ctrl+A" << "" << "Ctrl+A" << 0 << 0 << selects;
            QTest::newRow(qPrintable(b + ": in a dialog, a key both give"))
                << b << "Ctrl+A" << "Ctrl+A" << "Ctrl+A" << 0 << 1 << false;
        }
    }
    void formKeyBeforeBoxKey() {
        QFETCH(QString, box);
        QFETCH(QString, formKey);
        QFETCH(QString, dialogKey);
        QFETCH(QString, pressed);
        QFETCH(int, formRuns);
        QFETCH(int, dialogRuns);
        QFETCH(bool, boxSelects);
        const bool inDialog = dialogKey != "-";
        Form form(inDialog ? "line" : box, QKeySequence(formKey));
        QVERIFY(showActive(&form));
        std::unique_ptr<Form> dialog;
        Form *at = &form;
        if (inDialog) {
            dialog = std::make_unique<Form>(box, QKeySequence(dialogKey), &form);
            QVERIFY(showActive(dialog.get()));
            at = dialog.get();
        }
        focusOn(at->box);
        QVERIFY(at->box->hasFocus());
        const QString before = at->text();
        QVERIFY(!before.isEmpty());
        const QKeyCombination k = QKeySequence(pressed)[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        QCOMPARE(form.runs, formRuns);
        if (dialog) QCOMPARE(dialog->runs, dialogRuns);
        QCOMPARE(at->text(), before);
        QCOMPARE(at->selected().isEmpty(), !boxSelects);
        if (boxSelects) QCOMPARE(at->selected(), before);
    }

    // Every key of every form the program makes, pressed in every box of the form:
    // each reaches the form's action (its shortcut, alone of its window's).
    void everyKeyFromEveryBox_data() {
        createForms();
        addProgramFormRows();
    }
    void everyKeyFromEveryBox() {
        QFETCH(QString, name);
        createForms();
        QWidget *f = programForm(name);
        QVERIFY(f);
        // The keys the form gives: its tables' actions with a key.
        QList<QAction *> keys;
        for (ActionTable *table : f->findChildren<ActionTable *>()) {
            auto *owner = qobject_cast<QWidget *>(table->parent());
            if (!owner || owner->window() != f) continue;
            for (QAction *a : owner->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
                if (!a->objectName().isEmpty() && table->action(a->objectName()) == a && !a->shortcut().isEmpty())
                    keys << a;
        }
        if (keys.isEmpty()) QSKIP("the form gives no keys");
        DialogRecorder dialogs;  // whatever leaving a box asks is answered
        if (!fillForRun(f) || !showActive(f)) QFAIL("the form could not be shown");
        const QList<QWidget *> boxes = textBoxes(f);
        if (boxes.isEmpty()) QSKIP("the form has no box");
        ShortcutCounter counter;
        for (QAction *a : std::as_const(keys)) a->installEventFilter(&counter);
        QStringList missed, unreached;
        int reached = 0;
        for (QWidget *box : boxes) {
            if (!f->isVisible()) showActive(f);
            Reachable on(box, f);
            focusOn(box);
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (focus != box && !box->isAncestorOf(focus))) {
                unreached << box->objectName() + '(' + box->metaObject()->className() + ')';
                continue;
            }
            ++reached;
            for (QAction *a : std::as_const(keys)) {
                if (!a->isEnabled()) continue;
                const QKeyCombination k = a->shortcut()[0];
                const int hits = counter.hits.value(a);
                QTest::keyClick(focus, k.key(), k.keyboardModifiers());
                if (counter.hits.value(a) != hits + 1)
                    missed << describe(a->shortcut()) + " (" + a->objectName() + ") in " + box->objectName() + '(' +
                                  box->metaObject()->className() + ')';
            }
        }
        for (QAction *a : std::as_const(keys)) {
            a->removeEventFilter(&counter);
            QVERIFY2(!counter.ambiguous.value(a), qPrintable(describe(a->shortcut()) + ": two actions of the window give it"));
        }
        f->hide();
        QVERIFY2(missed.isEmpty(), qPrintable("keys that did not reach the form: " + missed.join(", ")));
        // A box the form keeps the focus out of (it moves the focus on) is none the
        // user types in; the form's other boxes are walked.
        if (!unreached.isEmpty()) qInfo("boxes the focus does not stay in: %s", qPrintable(unreached.join(", ")));
        QVERIFY2(reached > 0, "no box of the form took the focus");
    }
};

CLINIC_TEST_MAIN(TestFormKeys)
#include "tst_desktop_formkeys.moc"
