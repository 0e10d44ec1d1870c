// Esc on the program's forms: nothing unless the form gives Esc a meaning.

#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/escape.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum class OptIn { None, LetClose, Handler, ActionKey };

// A form with a box (the focus) and a button, opted in as asked.
struct Form : QDialog {
    QLineEdit *box = new QLineEdit(this);
    QPushButton *button = new QPushButton(QStringLiteral("ok"), this);
    int handled = 0;
    explicit Form(OptIn optIn) {
        auto *l = new QVBoxLayout(this);
        l->addWidget(box);
        l->addWidget(button);
        switch (optIn) {
        case OptIn::None:
            break;
        case OptIn::LetClose:
            escape::letClose(this);
            break;
        case OptIn::Handler:
            escape::onEscape(this, [this] { ++handled; });
            break;
        case OptIn::ActionKey: {
            auto *actions = new ActionTable(this, {{.name = "cancelClick", .key = Qt::Key_Escape,
                                                    .handler = [this] { ++handled; }}});
            l->addWidget(actions->toolbar());
            break;
        }
        }
    }
};

}  // namespace

class TestEscape : public FormTest {
    Q_OBJECT
private slots:
    void escOnAForm_data() {
        QTest::addColumn<int>("optIn");
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("handled");
        QTest::newRow("no Esc handler, in a box") << int(OptIn::None) << false << true << 0;
        QTest::newRow("no Esc handler, on a button") << int(OptIn::None) << true << true << 0;
        QTest::newRow("Esc closes the form") << int(OptIn::LetClose) << false << false << 0;
        QTest::newRow("Esc runs the form's handler") << int(OptIn::Handler) << false << true << 1;
        QTest::newRow("Esc as an action key") << int(OptIn::ActionKey) << false << true << 1;
    }
    void escOnAForm() {
        QFETCH(int, optIn);
        QFETCH(bool, onButton);
        QFETCH(bool, staysOpen);
        QFETCH(int, handled);
        Form form{OptIn(optIn)};
        QVERIFY(showActive(&form));
        QWidget *w = onButton ? static_cast<QWidget *>(form.button) : form.box;
        focusOn(w);
        typeText(form.box, "abc");
        pressKey(w, Qt::Key_Escape);
        QCOMPARE(form.isVisible(), staysOpen);
        QCOMPARE(form.handled, handled);
        QCOMPARE(form.box->text(), QString("abc"));
    }

    // The platform's message box keeps its own Esc.
    void messageBoxKeepsItsEsc() {
        QMessageBox box(QMessageBox::Information, "t", "x", QMessageBox::Ok);
        QVERIFY(showActive(&box));
        pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
    }
};

CLINIC_TEST_MAIN(TestEscape)
#include "tst_escape.moc"
