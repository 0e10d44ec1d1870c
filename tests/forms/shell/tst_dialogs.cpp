/*
 * Tests the program's shared message dialogs through the DialogRecorder seam, which records each
 * dialog shown (name, title, text, button texts) and answers it from a script of key presses,
 * clicks or rejections, so Show, Ask and the platform boxes return without a user. Each slot
 * checks a dialog's design state first, then drives it and compares the returned answer with what
 * the recorder saw. The shared dialogs keep state between uses, so slots reset what they change,
 * such as Tmymsg1's extra buttons.
 */
#include "dialogs.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/TfrmPGBar.h"
#include "forms/shell/Tmymsg1.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/platformbox.h"
#include "formtest.h"
#include "testmain.h"

#include <QPushButton>

class TestDialogs : public FormTest {
    Q_OBJECT
    MessagePanel *panel(const QString &which) {
        // Any name other than "Terrore" gives the ok() notice.
        return which == "Terrore" ? static_cast<MessagePanel *>(&errore()) : static_cast<MessagePanel *>(&ok());
    }

private slots:
    void notices_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("designText");
        QTest::newRow("error") << "Terrore" << "اطلاعات ورودي شما ناقص مي باشد";
        QTest::newRow("ok") << "Tok" << "اطلاعات مورد نظر شما ثبت گرديد";
    }
    void notices() {
        QFETCH(QString, which);
        QFETCH(QString, designText);
        MessagePanel *d = panel(which);
        QCOMPARE(d->objectName(), which);
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
        // A freshly built panel is used for the design text because the shared panel's Panel1 may
        // already hold a message from an earlier Show.
        std::unique_ptr<MessagePanel> fresh(which == "Terrore" ? static_cast<MessagePanel *>(new Terrore) : new Tok);
        QCOMPARE(fresh->Panel1->text(), designText);
        QVERIFY(fresh->But_ok->isDefault());

        DialogRecorder dialogs;
        // Return presses the default button, which the fresh panel shows is But_ok, so Show is
        // expected to return Accepted.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});  // Enter: the default button
        QCOMPARE(d->Show("كد بيمه را وارد نماييد"), int(QDialog::Accepted));
        QCOMPARE(dialogs.names(), QStringList{which});
        QCOMPARE(dialogs.last().text, QString("كد بيمه را وارد نماييد"));
        // Show puts its message into Panel1 of the shared panel itself, not only into what the
        // recorder saw.
        QCOMPARE(control<QLabel>(d, "Panel1")->text(), QString("كد بيمه را وارد نماييد"));
        // Nothing pending means the one scripted answer was used up by this showing.
        QCOMPARE(dialogs.pending(), 0);
    }

    void warningAnswers_data() {
        QTest::addColumn<QVariant>("how");  // a button's text or a key
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << QVariant("بله") << 1;
        QTest::newRow("no") << QVariant("خير") << 0;
        QTest::newRow("Enter on yes, which has the focus") << QVariant(int(Qt::Key_Return)) << 1;
        QTest::newRow("Escape") << QVariant(int(Qt::Key_Escape)) << 0;
    }
    void warningAnswers() {
        QFETCH(QVariant, how);
        QFETCH(int, answer);
        DialogRecorder dialogs;
        // An int in the variant is a key to press; any other value is a button's text to click.
        dialogs.script({how.typeId() == QMetaType::Int ? DialogRecorder::press(how.toInt()) : DialogRecorder::click(how.toString())});
        QCOMPARE(warning().Ask("آيا اين سطر حذف شود؟"), answer);
        QCOMPARE(warning().Answer, answer);
        QCOMPARE(dialogs.last().name, QString("Twarning"));
        QCOMPARE(dialogs.last().text, QString("آيا اين سطر حذف شود؟"));
        QVERIFY(dialogs.last().texts.contains("بله"));
        QVERIFY(dialogs.last().texts.contains("خير"));
    }

    // An old "yes" must not answer a later question that was closed without a button.
    void warningAnswerResetEachShowing() {
        DialogRecorder dialogs;
        // The first showing is answered by clicking the button named But_yes, the second is closed
        // by reject, with no button pressed.
        dialogs.script({DialogRecorder::click("But_yes"), DialogRecorder::reject()});
        QCOMPARE(warning().Ask("اول"), 1);
        // Getting 0 here shows Answer is cleared at each showing rather than left at the first
        // call's 1.
        QCOMPARE(warning().Ask("دوم"), 0);
        QCOMPARE(warning().Answer, 0);
        // A caller that answers for the user without showing keeps its answer.
        warning().Answer = 1;
        QCOMPARE(warning().Answer, 1);
        // Two showings: setting Answer directly shows no dialog.
        QCOMPARE(dialogs.count("Twarning"), 2);
    }

    void warningShownRealFocusOnYes() {
        warning().Answer = 1;
        warning().show();
        QVERIFY(QTest::qWaitForWindowActive(&warning()));
        // show() alone resets Answer from 1 to 0 and puts the focus on But_yes.
        QCOMPARE(warning().Answer, 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(warning().But_yes));
        // Return on the focused yes button sets Answer to 1 and closes the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(warning().Answer, 1);
        QVERIFY(!warning().isVisible());
    }

    void messageList_data() {
        QTest::addColumn<QVariant>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << QVariant("بله") << "3";
        QTest::newRow("confirm") << QVariant("تاييد") << "2";
        QTest::newRow("no") << QVariant("خير") << "1";
        QTest::newRow("Escape") << QVariant(int(Qt::Key_Escape)) << "1";
    }
    void messageList() {
        QFETCH(QVariant, how);
        QFETCH(QString, answer);
        Tmymsg1 &m = mymsg1();
        QVERIFY(!m.But_confirm->isVisibleTo(&m));
        QVERIFY(!m.But_no->isVisibleTo(&m));
        QVERIFY(!m.Label1->isVisibleTo(&m));
        QCOMPARE(m.toolTip(), QString("جهت لغو عمليات كليدEsc رافشار دهيد."));
        m.Add(" )باقيمانده از قبل");
        m.Clear("خطا در ورود اطلاعات");
        m.Add(" )كد ويا كلمه عبور اشتباه است");
        m.Add(" )نام را وارد كنيد");
        // Clear dropped the earlier line and set the title; Add numbers from 1 after it, so the
        // two lines read "1 )…" and "2 )…".
        QCOMPARE(m.lineCount(), 2);
        QCOMPARE(m.Memo1->toPlainText(), QString("1 )كد ويا كلمه عبور اشتباه است\n2 )نام را وارد كنيد"));
        QCOMPARE(m.Memo1->palette().color(QPalette::Text), QColor(Qt::red));

        // These buttons are hidden by design; each row shows them to click them and hides them
        // again at its end, since every row first checks that they start hidden.
        m.But_confirm->show();
        m.But_no->show();
        DialogRecorder dialogs;
        dialogs.script({how.typeId() == QMetaType::Int ? DialogRecorder::press(how.toInt()) : DialogRecorder::click(how.toString())});
        // Show returns the answer as text and also writes it into Label1; Escape gives "1", the
        // same as no.
        QCOMPARE(m.Show(), answer);
        QCOMPARE(m.Label1->text(), answer);
        QCOMPARE(dialogs.last().name, QString("Tmymsg1"));
        QCOMPARE(dialogs.last().title, QString("خطا در ورود اطلاعات"));
        QCOMPARE(dialogs.last().text, m.Memo1->toPlainText());
        m.But_confirm->hide();
        m.But_no->hide();
    }

    void progressPanel() {
        TfrmPGBar &p = frmPGBar();
        QCOMPARE(p.Label1->text(), QString("لطفا منتظر بمانيد......."));
        QCOMPARE(p.pgBar->minimum(), 0);
        QCOMPARE(p.pgBar->maximum(), 100);
        p.pgBar->setValue(70);
        DialogRecorder dialogs;
        p.show();  // without blocking, and not through the seam
        QVERIFY(p.isVisible());
        QVERIFY(!p.isModal());
        // The value 70 set before showing is back to 0, so showing resets the bar.
        QCOMPARE(p.pgBar->value(), 0);
        // A maximum of 0 makes the bar an indicator with no range, which the test takes as
        // running.
        QCOMPARE(p.Animate1->maximum(), 0);  // running
        p.SetPosition(40);
        QCOMPARE(p.pgBar->value(), 40);
        p.close();
        QVERIFY(!p.isVisible());
        // The progress panel bypasses the recorder, so nothing is recorded.
        QCOMPARE(dialogs.count(), 0);
    }

    void platformBoxesGoThroughTheSeam() {
        DialogRecorder dialogs;
        platform::errorBox("Cannot read the file");
        platform::messageBox("مقدار کد تامين اجتماعي را وارد کنيد");
        QCOMPARE(dialogs.names(), (QStringList{"ErrorBox", "MessageBox"}));
        QCOMPARE(dialogs.shown()[0].text, QString("Cannot read the file"));
        QCOMPARE(dialogs.shown()[1].text, QString("مقدار کد تامين اجتماعي را وارد کنيد"));
        // guarded returns false when its callable throws and shows the exception's message through
        // the seam.
        QVERIFY(!platform::guarded([] { throw std::runtime_error("refused"); }));
        QCOMPARE(dialogs.last().text, QString("refused"));
        // A failure without words still says something.
        QVERIFY(!platform::guarded([] { throw std::runtime_error(" "); }));
        // A message of only whitespace is replaced with kNoReasonText.
        QCOMPARE(dialogs.last().text, platform::kNoReasonText);
    }

    void holderForm() {
        TFmDefination &f = FmDefination();
        // Every call returns the same form object.
        QCOMPARE(&f, &FmDefination());
        QCOMPARE(f.objectName(), QString("TFmDefination"));
        QCOMPARE(f.SelPid, 0);
        QCOMPARE(f.SelRid, 0);
        ImageList *images = control<ImageList>(&f, "ImageList1");
        QVERIFY(images);
        QCOMPARE(images->count(), 184);
        for (int i = 0; i < images->count(); ++i) {
            const QPixmap p = images->pixmap(i);
            QVERIFY2(!p.isNull(), qPrintable(QString::number(i)));
            QVERIFY(p.width() <= 32 && p.height() <= 32);
        }
        // Valid indices run from 0 to 183, so 184 and -1 both give a null icon.
        QVERIFY(images->icon(184).isNull());
        QVERIFY(images->icon(-1).isNull());
        // Different cache keys show that Save and Delete map to different images.
        QVERIFY(images->icon(ImageList::Save).cacheKey() != images->icon(ImageList::Delete).cacheKey());
    }
};

CLINIC_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
