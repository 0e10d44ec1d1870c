// Esc on the program's forms: nothing unless the form gives Esc a meaning.

#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/escape.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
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

    // Qt's own dialogs keep their own Esc: it cancels them (Save As, Open, Print,
    // a message box), also a dialog made from one of them.
    void qtsOwnDialogsCloseOnEsc_data() {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"message box", "file dialog", "print dialog", "font dialog", "input dialog",
                              "derived file dialog"})
            QTest::newRow(k) << k;
    }
    void qtsOwnDialogsCloseOnEsc() {
        QFETCH(QString, kind);
        struct SaveAs : QFileDialog {};
        QPrinter printer;
        std::unique_ptr<QDialog> d;
        if (kind == "message box") d = std::make_unique<QMessageBox>(QMessageBox::Information, "t", "x", QMessageBox::Ok);
        if (kind == "print dialog") d = std::make_unique<QPrintDialog>(&printer);
        if (kind == "font dialog") d = std::make_unique<QFontDialog>();
        if (kind == "input dialog") d = std::make_unique<QInputDialog>();
        if (kind.endsWith("file dialog")) {
            auto *f = kind.startsWith("derived") ? new SaveAs : new QFileDialog;
            f->setOption(QFileDialog::DontUseNativeDialog);
            d.reset(f);
        }
        QVERIFY(d);
        QVERIFY(showActive(d.get()));
        QWidget *focus = QApplication::focusWidget();
        pressKey(focus && d->isAncestorOf(focus) ? focus : d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        if (!qobject_cast<QMessageBox *>(d.get())) QCOMPARE(d->result(), int(QDialog::Rejected));
    }
};

CLINIC_TEST_MAIN(TestEscape)
#include "tst_escape.moc"
