// Esc on the program's forms: nothing unless the form gives Esc a meaning; and Esc
// pressed in every form the program makes does what that form's keys give it.

#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TDandan.h"
#include "forms/reception/TQRCART.h"
#include "forms/reception/Tsearch_s.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/TfrmPGBar.h"
#include "forms/shell/Tmymsg1.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/Twarning.h"
#include "forms/treatment/Tview_l.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/escape.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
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

// What Esc does on each form of the program, as its keys give it: closes the form,
// hides one of its panels (shown before Esc, the form stays open), or nothing.
struct OnEsc {
    enum What { Nothing, Closes, HidesPanel } what = Nothing;
    QString panel{};
};

const QHash<QString, OnEsc> &escTable() {
    static const QHash<QString, OnEsc> table = {
        // Lookups and pick lists: Esc cancels the pick.
        {"Tsearch_c", {OnEsc::Closes}},
        {"TSearch_bimar", {OnEsc::Closes}},
        {"Tsearch_s", {OnEsc::Closes}},
        {"Tmymsg1", {OnEsc::Closes}},
        {"Tfname", {OnEsc::Closes}},  // any key but Enter on its list cancels the pick
        {"Tpass", {OnEsc::Closes}},   // the login's cancel
        {"Twarning1", {OnEsc::Closes}},
        // Dialogs whose cancel or exit Esc presses.
        {"TDandan", {OnEsc::Closes}},
        {"TQRCART", {OnEsc::Closes}},
        {"Tfilter_darman", {OnEsc::Closes}},
        {"Tchek", {OnEsc::Closes}},
        {"Ttakhfif_par", {OnEsc::Closes}},
        {"Tpardakht", {OnEsc::Closes}},
        {"Tuser", {OnEsc::Closes}},
        {"Tdisket_koli", {OnEsc::Closes}},
        {"TfrmDisket_Koli_2", {OnEsc::Closes}},
        {"Tr_bimeh", {OnEsc::Closes}},
        {"Tr_talfighi", {OnEsc::Closes}},
        {"Tr_ser", {OnEsc::Closes}},
        {"Tp_karkerd", {OnEsc::Closes}},
        {"Tr_opr", {OnEsc::Closes}},
        {"Tr_karaneh", {OnEsc::Closes}},
        // Esc is a panel's cancel.
        {"Ttanzim", {OnEsc::HidesPanel, "P_tanzim"}},
        {"Tplace", {OnEsc::HidesPanel, "Panel2"}},
        {"Tfactor", {OnEsc::HidesPanel, "P_vaziat"}},
        {"Tnobat", {OnEsc::HidesPanel, "P_FILTER"}},
        {"Tlist_bimeh", {OnEsc::HidesPanel, "p_kol_ins"}},
        {"Trep_percase", {OnEsc::HidesPanel, "P_date"}},
    };
    return table;
}

// Every form the program makes: those made at start and those made on first use.
void makeEveryForm() {
    createForms();
    errore();
    ok();
    warning();
    frmPGBar();
    mymsg1();
    search_c();
    search_s();
    Dandan();
    QRCART();
    view_l();
    pass().quit = {};  // the login's cancel ends the program; here it only closes
}

// The control a user is in on showing form: its focus, else the first control that
// can take it, else the form itself.
QWidget *focusIn(QWidget *form) {
    QWidget *focus = QApplication::focusWidget();
    if (focus && form->isAncestorOf(focus)) return focus;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) return w;
    return form;
}

}  // namespace

class TestEscape : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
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

    // Esc in every form the program makes, pressed where the user is on showing it
    // (inside the panel for a panel's cancel): what the form's keys give Esc, and
    // nothing on a form whose keys do not name it.
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        mastdata().OprCode = 1;
        MAINFORM().ApplyRights(login::Rights::all());
    }
    void everyFormOnEsc_data() {
        makeEveryForm();
        QTest::addColumn<QString>("name");
        const QList<QWidget *> forms = programForms();
        QVERIFY(forms.size() > 40);
        for (QWidget *f : forms) QTest::newRow(qPrintable(f->objectName())) << f->objectName();
        for (const QString &name : escTable().keys())
            if (!programForm(name)) QTest::newRow(qPrintable(name)) << name;  // fails: the form is gone
    }
    void everyFormOnEsc() {
        QFETCH(QString, name);
        makeEveryForm();
        QWidget *f = programForm(name);
        QVERIFY2(f, "no such form");
        const OnEsc expected = escTable().value(name);
        DialogRecorder dialogs;  // whatever a form asks on showing or on Esc is answered
        f->show();
        QCoreApplication::processEvents();
        QVERIFY(f->isVisible());
        QWidget *at = nullptr;
        QWidget *panel = nullptr;
        if (expected.what == OnEsc::HidesPanel) {
            panel = f->findChild<QWidget *>(expected.panel);
            QVERIFY2(panel, qPrintable(expected.panel));
            panel->show();
            QCoreApplication::processEvents();
            for (QWidget *w : panel->findChildren<QWidget *>())
                if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                    at = w;
                    break;
                }
            if (!at) at = panel;
            at->setFocus(Qt::OtherFocusReason);
        } else {
            at = focusIn(f);
        }
        pressKey(at, Qt::Key_Escape);
        QCoreApplication::processEvents();
        switch (expected.what) {
        case OnEsc::Closes:
            QVERIFY2(!f->isVisible(), "Esc left the form open");
            break;
        case OnEsc::HidesPanel:
            QVERIFY2(f->isVisible(), "Esc closed the form");
            QVERIFY2(!panel->isVisible(), "Esc left the panel shown");
            break;
        case OnEsc::Nothing: QVERIFY2(f->isVisible(), "Esc closed a form whose keys do not name it"); break;
        }
        f->hide();
    }
    void cleanupTestCase() { base.reset(); }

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
