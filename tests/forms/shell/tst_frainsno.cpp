// The insurance-number frame driven by its keys: digits only, moves between the
// boxes, leading zeros on leaving, and the number composed and shown both ways.
#include "forms/shell/TfraInsNo.h"
#include "formtest.h"
#include "testmain.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

// Each test slot gets a new host window from init, and cleanup destroys it, so focus and box texts
// never carry over from one test to the next.
class TestFraInsNo : public FormTest {
    Q_OBJECT
    std::unique_ptr<QWidget> host;
    // Owned by host through Qt parenting, so it is freed when cleanup resets host and is not valid
    // again until the next init.
    TfraInsNo *fra = nullptr;
    // Tests give this box focus to make a frame box lose focus, which is when padding is checked.
    QLineEdit *after = nullptr;  // the host's next control

    // Yields null when focus is on anything but a line edit, so a comparison with a box fails
    // instead of crashing.
    QLineEdit *focused() const { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }
    void type(QLineEdit *box, const QString &text) {
        // Each character is sent only as event text with Key_unknown, so the frame's filter judges
        // the text alone, including letters with no Qt key such as Persian ones.
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

private slots:
    void init() {
        FormTest::init();
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        fra = new TfraInsNo(host.get());
        after = new QLineEdit(host.get());
        after->setObjectName("after");
        layout->addWidget(fra);
        layout->addWidget(after);
        // The window must be active before setFocus can make a box QApplication's focus widget,
        // which focused() reads.
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        // Every test starts in the national-code box, and the key-driven tests type into it
        // through focused().
        fra->edtMeliCode->setFocus();
        QCOMPARE(focused(), fra->edtMeliCode);
    }
    void cleanup() { host.reset(); }

    void namedBoxes() {
        QCOMPARE(fra->objectName(), QString("TfraInsNo"));
        QCOMPARE(fra->findChild<QLineEdit *>("edtMeliCode"), fra->edtMeliCode);
        QCOMPARE(fra->findChild<QLineEdit *>("edtInsNo"), fra->edtInsNo);
        QCOMPARE(fra->findChild<QLineEdit *>("edtBookNo"), fra->edtBookNo);
        QCOMPARE(fra->findChild<QLineEdit *>("edtPageNo"), fra->edtPageNo);
        QCOMPARE(fra->edtInsNo->maxLength(), 4);
        QCOMPARE(fra->edtBookNo->maxLength(), 2);
        QCOMPARE(fra->edtPageNo->maxLength(), 2);
    }

    void fullBoxesMoveOn() {
        // Ten digits fill the first box and move focus on; four, two and two fill the next boxes.
        // The full last box keeps focus, and the four texts are joined with dashes.
        QTest::keyClicks(focused(), "0012345678");
        QCOMPARE(focused(), fra->edtInsNo);
        QTest::keyClicks(focused(), "0456");
        QCOMPARE(focused(), fra->edtBookNo);
        QTest::keyClicks(focused(), "07");
        QCOMPARE(focused(), fra->edtPageNo);
        QTest::keyClicks(focused(), "89");
        QCOMPARE(focused(), fra->edtPageNo);
        QCOMPARE(fra->ComposeInsNo(), QString("0012345678-0456-07-89"));
    }

    void shortBoxesStay() {
        // Nine digits, one short of the ten that moved focus above, leave focus where it is.
        QTest::keyClicks(focused(), "123456789");
        QCOMPARE(focused(), fra->edtMeliCode);
    }

    void onlyDigitsAreTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("Latin letters") << "1a2B3" << "123";
        QTest::newRow("Persian letters") << QString("4ب5ی6") << "456";
        QTest::newRow("signs") << "7-8/9 " << "789";
    }
    void onlyDigitsAreTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        type(fra->edtMeliCode, typed);
        QCOMPARE(fra->edtMeliCode->text(), kept);
    }

    void backspaceIsTyped() {
        QTest::keyClicks(fra->edtMeliCode, "123");
        // Backspace is not a digit but still passes the frame's filter.
        QTest::keyClick(fra->edtMeliCode, Qt::Key_Backspace);
        QCOMPARE(fra->edtMeliCode->text(), QString("12"));
    }

    void enterMovesOn() {
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), fra->edtInsNo);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), fra->edtBookNo);
        QTest::keyClick(focused(), Qt::Key_Enter);
        QCOMPARE(focused(), fra->edtPageNo);
        // The page number leaves Enter to the host.
        QSignalSpy pressed(fra->edtPageNo, &QLineEdit::returnPressed);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(focused(), fra->edtPageNo);
    }

    void leavingPads_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        // Padding adds zeros on the left up to maxLength: "12" in the four-wide box becomes
        // "0012", and an empty box becomes all zeros.
        QTest::newRow("insurance number 12") << "edtInsNo" << "12" << "0012";
        QTest::newRow("empty insurance number") << "edtInsNo" << "" << "0000";
        QTest::newRow("empty booklet") << "edtBookNo" << "" << "00";
        QTest::newRow("page 7") << "edtPageNo" << "7" << "07";
        QTest::newRow("full booklet unchanged") << "edtBookNo" << "12" << "12";
        QTest::newRow("national code not padded") << "edtMeliCode" << "123" << "123";
    }
    void leavingPads() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        auto *e = fra->findChild<QLineEdit *>(box);
        e->setFocus();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), typed);  // nothing added while typing
        // Padding happens on focus-out, whatever the focus reason, and not while typing.
        after->setFocus(Qt::MouseFocusReason);
        QCOMPARE(e->text(), left);
    }

    void composeWithoutLeavingAddsNoZeros() {
        fra->edtMeliCode->setText("0012345678");
        fra->edtInsNo->setText("12");
        fra->edtBookNo->setText("3");
        fra->edtPageNo->setText("4");
        // setText moves no focus, so nothing is padded and the raw texts are joined.
        QCOMPARE(fra->ComposeInsNo(), QString("0012345678-12-3-4"));
    }

    void composeAfterLeavingIs21Characters() {
        // Leaving each box pads it: "12" becomes "0012", "3" becomes "03", and "4" becomes "04"
        // once focus reaches after. 10 + 4 + 2 + 2 digits plus 3 dashes gives 21 characters.
        QTest::keyClicks(focused(), "0012345678");  // moves on to the insurance number
        QTest::keyClicks(focused(), "12");
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClicks(focused(), "3");
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClicks(focused(), "4");
        after->setFocus(Qt::TabFocusReason);
        const QString text = fra->ComposeInsNo();
        QCOMPARE(text, QString("0012345678-0012-03-04"));
        QCOMPARE(text.size(), 21);
    }

    void show_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("complete") << "0012345678-0456-07-89" << QStringList{"0012345678", "0456", "07", "89"};
        QTest::newRow("empty clears") << "" << QStringList{"", "0000", "00", "00"};
        QTest::newRow("short") << "0012345678-45" << QStringList{"0012345678", "45", "00", "00"};
    }
    void show() {
        QFETCH(QString, text);
        QFETCH(QStringList, boxes);
        // Every box starts as "9", so each row shows that ShowInsNo overwrites all four boxes;
        // missing parts are padded, and an empty national code stays empty.
        fra->setParts({"9", "9", "9", "9"});
        after->setFocus();
        fra->ShowInsNo(text);
        QCOMPARE((QStringList{fra->edtMeliCode->text(), fra->edtInsNo->text(), fra->edtBookNo->text(),
                              fra->edtPageNo->text()}),
                 boxes);
        QCOMPARE(focused(), after);  // showing moves no focus
    }

    void showThenComposeGivesTheText() {
        fra->ShowInsNo("1234567890-0001-02-03");
        QCOMPARE(fra->ComposeInsNo(), QString("1234567890-0001-02-03"));
    }

    void anotherInsurersNumberIsPlainText() {
        // Reception switches the frame's handlers off for insurers other than social security.
        bool tamin = false;
        // Captured by reference, so setting tamin later turns the handlers back on without
        // assigning the hook again.
        fra->handlersOn = [&] { return tamin; };
        type(fra->edtMeliCode, "AB-1234567890");
        QCOMPARE(fra->edtMeliCode->text(), QString("AB-1234567890"));
        QCOMPARE(focused(), fra->edtMeliCode);
        fra->edtInsNo->setFocus();
        QTest::keyClicks(fra->edtInsNo, "5");
        after->setFocus();
        QCOMPARE(fra->edtInsNo->text(), QString("5"));
        // The stored record keeps the unfiltered text of the first box as insNoTamin.
        const auto stored = insno::storedInsNo("5", fra->parts(), {"3"});
        QVERIFY(stored);
        QCOMPARE(stored->insNoTamin, QString("AB-1234567890"));
        tamin = true;
        // With the handlers on again, the letter is dropped and the text is unchanged.
        type(fra->edtMeliCode, "x");
        QCOMPARE(fra->edtMeliCode->text(), QString("AB-1234567890"));
    }
};

CLINIC_TEST_MAIN(TestFraInsNo)
#include "tst_frainsno.moc"
