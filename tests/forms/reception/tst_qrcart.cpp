// The record card's print form: refused without a patient, the range panel and its
// confirm, the preview through the modal seam.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TQRCART.h"
#include "formtest.h"
#include "testmain.h"

#include <QPushButton>

// Drives the record card's F7 and Ctrl+F7 print paths against a seeded test database, watching
// every dialog they open through a DialogRecorder.
class TestQrCart : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        // One patient with pid_s 1; the register row below points at it through PID 1.
        db->exec("INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (1, 'Sara', 'Ahmadi', 1)");
        db->exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind, TARKHIS) VALUES (1, 1, '03/05/07', 1, 0)");
        // Links admission RID 1 to RID2 101, the second argument the range tests pass to
        // CtrlF7Print.
        db->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (1, 101, 1, '03/05/07')");
        // A service event under Rid 101, so a confirmed range has a row to print.
        db->exec("INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, Snum) VALUES (101, 1, 5, '03/05/08', 1)");
    }
    void init() {
        FormTest::init();
        QRCART().ClearRange();  // both dates today, as reception's clearing leaves them
    }

    void withoutAPatientNothingPrints_data() {
        QTest::addColumn<bool>("range");
        QTest::newRow("F7") << false;
        QTest::newRow("Ctrl+F7") << true;
    }
    void withoutAPatientNothingPrints() {
        QFETCH(bool, range);
        DialogRecorder dialogs;
        // The range case passes only spaces and the plain case an empty string, so a blank patient
        // code and an empty one both count as no patient.
        const bool printed = range ? QRCART().CtrlF7Print("  ", 0, {}) : QRCART().F7Print("", 0, {});
        QVERIFY(!printed);
        // Only the error dialog opens; the card itself never appears.
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("هيچ بيماري مشخص نشده است"));
    }

    void rangeConfirmedShowsThePreview() {
        DialogRecorder dialogs;
        // Scripted dialogs are handled in the order they open: first the card, where the dates are
        // filled and confirmed, then the preview, which is rejected.
        dialogs.script({DialogRecorder::then(
                            [](QDialog &d) {
                                auto *card = qobject_cast<TQRCART *>(&d);
                                QVERIFY(card);
                                card->az_date->setText("03/05/01");
                                card->ta_date->setText("03/05/30");
                                card->RangeValid = 1;  // as leaving the end date with a valid date does
                                card->sabt->click();
                            },
                            [](QDialog &d) { return d.result(); }),
                        DialogRecorder::reject()});  // the preview
        // The call returns true even though the preview was rejected, so true means a document was
        // built and shown, not that it was printed.
        QVERIFY(QRCART().CtrlF7Print("000001-01", 101, {}));
        QCOMPARE(dialogs.names(), (QStringList{"TQRCART", "PrintPreview"}));
        QVERIFY(QRCART().lastDocument().has_value());
        // Guards against an empty document for the 03/05/01 to 03/05/30 range, which covers the
        // seeded event dated 03/05/08.
        QVERIFY(QRCART().lastDocument()->pageCount() >= 1);
    }

    // Enter on the focused confirm button presses it, as its caption says.
    void enterOnTheConfirmButton() {
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
                            [](QDialog &d) {
                                auto *card = qobject_cast<TQRCART *>(&d);
                                card->az_date->setText("03/05/01");
                                card->ta_date->setText("03/05/30");
                                card->RangeValid = 1;
                                card->sabt->setFocus();
                                // Sends Return straight to the focused button rather than clicking
                                // it, so the press goes through the keyboard path.
                                QTest::keyClick(card->sabt, Qt::Key_Return);
                            },
                            [](QDialog &d) { return d.result(); })),
                        DialogRecorder::reject()});
        QVERIFY(QRCART().CtrlF7Print("000001-01", 101, {}));
        QCOMPARE(dialogs.names(), (QStringList{"TQRCART", "PrintPreview"}));
    }

    // The end date as the user leaves it: a valid date lets the range print, an
    // invalid one is refused by the date protocol and keeps the confirm idle, and
    // Enter right after typing (the box not yet left) prints nothing.
    void endDateLeftThroughItsBox_data() {
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<int>("rangeValid");
        QTest::newRow("valid, left") << "03/05/30" << true << QStringList{"TQRCART", "PrintPreview"} << 1;
        QTest::newRow("invalid month, left") << "03/13/30" << true << QStringList{"TQRCART", "Terrore"} << 0;
        QTest::newRow("valid, Enter without leaving") << "03/05/30" << false << QStringList{"TQRCART"} << 0;
    }
    void endDateLeftThroughItsBox() {
        QFETCH(QString, endDate);
        QFETCH(bool, leave);
        QFETCH(QStringList, dialogs);
        QFETCH(int, rangeValid);
        DialogRecorder recorder;
        // Starts at -1 so that a lambda that never ran shows up as a mismatch with every row's
        // expected 0 or 1.
        int validAfterLeaving = -1;
        recorder.script({DialogRecorder::visible(DialogRecorder::then(
                             [&](QDialog &d) {
                                 auto *card = qobject_cast<TQRCART *>(&d);
                                 focusOn(card->ta_date);
                                 card->ta_date->selectAll();
                                 // Types digits only; the check below expects the box to insert
                                 // the slashes itself, so "030530" must read back as "03/05/30".
                                 typeText(card->ta_date, QString(endDate).remove('/'));
                                 QCOMPARE(card->ta_date->text(), endDate);
                                 if (leave) {
                                     ::leave(card->ta_date);
                                     validAfterLeaving = card->RangeValid;
                                     card->sabt->click();
                                 } else {
                                     validAfterLeaving = card->RangeValid;
                                     QTest::keyClick(card->ta_date, Qt::Key_Return);
                                 }
                                 // A refused or unconfirmed range leaves the card open, and hazf
                                 // closes it so CtrlF7Print can return.
                                 if (card->isVisible()) card->hazf->click();
                             },
                             [](QDialog &d) { return d.result(); })),
                         DialogRecorder::press(Qt::Key_Return),  // the protocol's message
                         DialogRecorder::reject()});
        // The return value is not checked; each row is judged by the dialogs that appeared.
        QRCART().CtrlF7Print("000001-01", 101, {});
        QCOMPARE(recorder.names().mid(0, dialogs.size()), dialogs);
        // The prefix check alone would pass if extra dialogs followed, so the count pins the list
        // to exactly the expected ones.
        QCOMPARE(recorder.count(), dialogs.size());
        QCOMPARE(validAfterLeaving, rangeValid);
    }

    void rangeNotConfirmedShowsNothing() {
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then(
            [](QDialog &d) {
                auto *card = qobject_cast<TQRCART *>(&d);
                card->RangeValid = 0;  // the end date was not left with a valid date
                card->sabt->click();
                // With the range invalid, the sabt click leaves the card open, and hazf is what
                // closes it.
                card->hazf->click();
            },
            [](QDialog &d) { return d.result(); })});
        // Confirming with RangeValid 0 builds nothing, so the call reports false and no preview
        // follows the card.
        QVERIFY(!QRCART().CtrlF7Print("000001-01", 101, {}));
        QCOMPARE(dialogs.names(), QStringList{"TQRCART"});
    }
};

CLINIC_TEST_MAIN(TestQrCart)
#include "tst_qrcart.moc"
