/*
 * Tests MaskEdit, a QLineEdit that holds a fixed pattern for an eight- or ten-character Shamsi
 * date or a time. The tests cover the empty patterns, how set text is fitted to the pattern,
 * typing and backspacing over separators, and the checks run when the focus leaves the box.
 * BoxForm puts the box before a second line edit on an active window, so that leave() can move the
 * focus on and report where it landed. Messages are caught by a DialogRecorder, except in
 * realShowingRefocuses, where a real modal panel runs and a timer closes it. A test database is
 * kept alive for the whole case.
 */
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

// Needed so that QTest::addColumn and QFETCH can carry a Kind through the data rows.
Q_DECLARE_METATYPE(MaskEdit::Kind)

namespace {
// A box and a control after it, on an active window.
struct BoxForm {
    QWidget form;
    // Both widgets are children of form, which deletes them.
    MaskEdit *box;
    QLineEdit *after;
    explicit BoxForm(MaskEdit::Kind kind) {
        auto *l = new QVBoxLayout(&form);
        box = new MaskEdit(kind, "date_box", &form);
        after = new QLineEdit(&form);
        after->setObjectName("after");
        l->addWidget(box);
        l->addWidget(after);
        showActive(&form);
        // The box must hold the focus for leave() to run its exit check, and the cursor starts at
        // the first place so typed digits fill from the left.
        focusOn(box);
        box->setCursorPosition(0);
    }
};
}  // namespace

class TestMaskEdit : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    // Created before any test and kept until the case ends.
    void initTestCase() { db = std::make_unique<FormTestDatabase>(); }

    void emptyTexts() {
        // Digit places start as spaces while the separators stay fixed. The text length is thus
        // always the pattern's length, for example ten characters for ShamsiDate10.
        QCOMPARE(MaskEdit(MaskEdit::ShamsiDate8).text(), QString("  /  /  "));
        QCOMPARE(MaskEdit(MaskEdit::ShamsiDate10).text(), QString("    /  /  "));
        QCOMPARE(MaskEdit(MaskEdit::Time).text(), QString("  :  "));
        MaskEdit box(MaskEdit::ShamsiDate8);
        box.setText("03/05/07");
        box.clear();
        QVERIFY(box.isBlank());
    }

    void setTextFits_data() {
        QTest::addColumn<MaskEdit::Kind>("kind");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("text");
        QTest::newRow("ShamsiDate10 into ShamsiDate8: last two of each part") << MaskEdit::ShamsiDate8 << "1403/05/07" << "03/05/07";
        QTest::newRow("ShamsiDate8 as it is") << MaskEdit::ShamsiDate8 << "99/12/30" << "99/12/30";
        QTest::newRow("empty") << MaskEdit::ShamsiDate8 << "" << "  /  /  ";
        QTest::newRow("short parts right aligned") << MaskEdit::ShamsiDate10 << "1403/5/7" << "1403/ 5/ 7";
        QTest::newRow("ShamsiDate8 into ShamsiDate10") << MaskEdit::ShamsiDate10 << "03/05/07" << "  03/05/07";
        QTest::newRow("persian digits") << MaskEdit::ShamsiDate8 << "۱۴۰۳/۰۵/۰۷" << "03/05/07";
        QTest::newRow("digits without separators") << MaskEdit::ShamsiDate8 << "030507" << "03/05/07";
        QTest::newRow("time") << MaskEdit::Time << "09:30" << "09:30";
        QTest::newRow("time from hh:mm:ss text") << MaskEdit::Time << "9:5" << " 9: 5";
        QTest::newRow("letters are blanks") << MaskEdit::ShamsiDate8 << "0x/05/07" << "0 /05/07";
    }
    // Worked example: "1403/05/07" in a ShamsiDate8 box keeps the last two digits of each part,
    // giving "03/05/07". "1403/5/7" in a ShamsiDate10 box pads each short part on the left with
    // spaces, giving "1403/ 5/ 7".
    void setTextFits() {
        QFETCH(MaskEdit::Kind, kind);
        QFETCH(QString, given);
        QFETCH(QString, text);
        MaskEdit box(kind);
        QSignalSpy changed(&box, &QLineEdit::textChanged);
        box.setText(given);
        QCOMPARE(box.text(), text);
        // A programmatic change fires the change handlers, as typing does.
        QCOMPARE(changed.size(), text == box.emptyText() ? 0 : 1);
        if (!changed.isEmpty()) QCOMPARE(changed.first().first().toString(), text);
    }

    // However the focus reaches a blank box (by code, a click, after clear()), typing
    // starts at its first place.
    void blankBoxTakesTypingFromTheStart() {
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        auto *box = new MaskEdit(MaskEdit::ShamsiDate8, "date_box", &form);
        l->addWidget(box);
        showActive(&form);
        box->setText("03/05/07");
        box->clear();
        box->setFocus();
        QCoreApplication::processEvents();
        for (QChar c : QString("030507")) QTest::keyClick(box, c.toLatin1());
        QCOMPARE(box->text(), QString("03/05/07"));
    }

    // QLineEdit::setText is not virtual, so a call through the base pointer bypasses any overload
    // in MaskEdit. Fitting must therefore happen on the change itself.
    void textSetThroughALineEditPointerIsFitted() {
        MaskEdit box(MaskEdit::ShamsiDate8);
        QLineEdit *plain = &box;
        plain->setText("1403/05/07");
        QCOMPARE(box.text(), QString("03/05/07"));
        plain->setText("");
        QCOMPARE(box.text(), QString("  /  /  "));
    }

    void typing_data() {
        QTest::addColumn<MaskEdit::Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("text");
        QTest::newRow("date8 digits step over slashes") << MaskEdit::ShamsiDate8 << "030507" << 0 << "03/05/07";
        QTest::newRow("date10") << MaskEdit::ShamsiDate10 << "14001230" << 0 << "1400/12/30";
        QTest::newRow("time") << MaskEdit::Time << "0930" << 0 << "09:30";
        QTest::newRow("letters and signs dropped") << MaskEdit::ShamsiDate8 << "0a3-/ب0" << 0 << "03/0 /  ";
        QTest::newRow("blank digits typed") << MaskEdit::ShamsiDate8 << " 3 5 7" << 0 << " 3/ 5/ 7";
        QTest::newRow("extra digits ignored") << MaskEdit::Time << "093015" << 0 << "09:30";
        QTest::newRow("backspace blanks one digit") << MaskEdit::ShamsiDate8 << "0305" << 1 << "03/0 /  ";
        QTest::newRow("backspace steps over the slash") << MaskEdit::ShamsiDate8 << "0305" << 3 << "0 /  /  ";
    }
    // Trace for the row with three backspaces: "0305" gives "03/05/  " with the cursor after the
    // 5. The first backspace blanks the 5 and the second blanks the 0. The third steps over the
    // slash and blanks the 3, leaving "0 /  /  ". The text is never shorter than the pattern.
    void typing() {
        QFETCH(MaskEdit::Kind, kind);
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(QString, text);
        MaskEdit box(kind);
        box.setCursorPosition(0);
        typeText(&box, typed);
        for (int i = 0; i < backspaces; ++i) pressKey(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), text);
        QCOMPARE(box.text().size(), box.emptyText().size());
    }

    void typingOverASelectionReplacesIt() {
        MaskEdit box(MaskEdit::ShamsiDate8);
        box.setText("99/12/30");
        box.selectAll();
        typeText(&box, "03");
        // The selected digits become blanks rather than being deleted, and the typing fills from
        // the start.
        QCOMPARE(box.text(), QString("03/  /  "));
    }

    // The date-exit protocol applied when the focus leaves the box.
    void dateExit_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("option");  // later-than-today message
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: the focus leaves
        QTest::newRow("empty date allowed") << "" << "" << "  /  /  " << "";
        QTest::newRow("blanks become zeros") << " 3/ 5/ 7" << "" << "03/05/07" << "";
        QTest::newRow("1400/12/30 refused (no leap day)") << "1400/12/30" << "" << "00/12/30" << "تاريخ وارد شده نادرست مي باشد";
        QTest::newRow("1399/12/30 taken (leap)") << "1399/12/30" << "" << "99/12/30" << "";
        QTest::newRow("month 13") << "02/13/01" << "" << "02/13/01" << "تاريخ وارد شده نادرست مي باشد";
        QTest::newRow("after today refused where asked")
            << "1449/01/01" << "تاريخ شروع از تاريخ جاري سيستم بزرگتر است" << "49/01/01" << "تاريخ شروع از تاريخ جاري سيستم بزرگتر است";
        QTest::newRow("a past date passes that check")
            << "1390/01/01" << "تاريخ شروع از تاريخ جاري سيستم بزرگتر است" << "90/01/01" << "";
    }
    // leave() returns the widget holding the focus afterwards: the next edit when the date passes,
    // or the box itself when a message refused it. Blanks become zeros before the check, and an
    // empty box passes. "1400/12/30" shows as "00/12/30" yet is refused, while "1399/12/30"
    // passes.
    void dateExit() {
        QFETCH(QString, given);
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(QString, message);
        BoxForm f(MaskEdit::ShamsiDate8);
        DateExitOptions options;
        options.laterThanTodayMessage = option;
        f.box->useDateExit(options);
        f.box->setText(given);
        DialogRecorder dialogs;
        QWidget *focus = leave(f.box);
        QCOMPARE(f.box->text(), text);
        if (message.isEmpty()) {
            QCOMPARE(dialogs.count(), 0);
            QCOMPARE(focus, static_cast<QWidget *>(f.after));
        } else {
            QCOMPARE(dialogs.names(), QStringList{"Terrore"});
            QCOMPARE(dialogs.last().text, message);
            QCOMPARE(focus, static_cast<QWidget *>(f.box));
        }
    }

    // With emptyOnInvalid, a refused date (here 00/12/30) is wiped back to the empty pattern. The
    // focus still stays in the box.
    void settingsBoxEmptiedOnInvalid() {
        BoxForm f(MaskEdit::ShamsiDate8);
        DateExitOptions options;
        options.emptyOnInvalid = true;
        f.box->useDateExit(options);
        typeText(f.box, "001230");
        DialogRecorder dialogs;
        QCOMPARE(leave(f.box), static_cast<QWidget *>(f.box));
        QCOMPARE(f.box->text(), QString("  /  /  "));
        QCOMPARE(dialogs.last().text, QString("تاريخ وارد شده نادرست مي باشد"));
    }

    void validityDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << true << "    /  /  " << "";
        QTest::newRow("1400/12/30 refused") << "14001230" << true << "1400/12/30" << "تاريخ اشتباه وارد شده است";
        QTest::newRow("expired") << "13900101" << true << "1390/01/01" << "تاريخ اعتبار دفترچه تمام شده است . ";
        QTest::newRow("still valid") << "14990101" << true << "1499/01/01" << "";
        QTest::newRow("blanks completed") << "1499 1 1" << true << "1499/01/01" << "";
        QTest::newRow("no check while switched off") << "13900101" << false << "1390/01/01" << "";
    }
    // The function given to useValidityDateExit is asked at exit whether to check at all. When it
    // returns false, even an expired date leaves without a message. Blank parts are completed with
    // zeros, so "1499 1 1" becomes "1499/01/01".
    void validityDate() {
        QFETCH(QString, typed);
        QFETCH(bool, checked);
        QFETCH(QString, text);
        QFETCH(QString, message);
        BoxForm f(MaskEdit::ShamsiDate10);
        f.box->useValidityDateExit([checked] { return checked; });
        typeText(f.box, typed);
        DialogRecorder dialogs;
        QWidget *focus = leave(f.box);
        QCOMPARE(f.box->text(), text);
        QCOMPARE(dialogs.count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QCOMPARE(dialogs.last().text, message);
        QCOMPARE(focus, message.isEmpty() ? static_cast<QWidget *>(f.after) : static_cast<QWidget *>(f.box));
    }

    // Without a test handler the message is a real modal showing inside the
    // focus change; the box still gets the focus back once it is closed.
    void realShowingRefocuses() {
        BoxForm f(MaskEdit::ShamsiDate8);
        f.box->useDateExit();
        f.box->setText("1400/12/30");
        QString shownText;
        // The timer fires inside the modal loop that leave() starts. If no MessagePanel is active
        // by then, shownText stays empty and the comparison below fails.
        QTimer::singleShot(50, [&] {
            if (auto *d = qobject_cast<MessagePanel *>(QApplication::activeModalWidget())) {
                shownText = d->Panel1->text();
                QTest::keyClick(d->But_ok, Qt::Key_Return);
            }
        });
        leave(f.box);
        QCOMPARE(shownText, QString("تاريخ وارد شده نادرست مي باشد"));
        // (Offscreen nothing reactivates the form when the dialog closes; a desktop does.)
        QVERIFY(showActive(&f.form));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.box));
    }

    // A dialog opening over the form takes the window's focus, not the box's: no check runs.
    void windowFocusLossRunsNoCheck() {
        BoxForm f(MaskEdit::ShamsiDate8);
        int runs = 0;
        // Counts runs and accepts the text unchanged, so the check itself never moves or holds the
        // focus.
        f.box->setExitCheck([&](const QString &t) {
            ++runs;
            return DateBoxAnswer{DateBoxAction::Accept, t, {}, false};
        });
        QWidget other;
        // Another active window takes the window focus while the box keeps its own, so no check
        // may run.
        showActive(&other);
        QCOMPARE(runs, 0);
        showActive(&f.form);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.box));
        // Only a real move of the focus to another control runs the check, exactly once.
        leave(f.box);
        QCOMPARE(runs, 1);
    }
};

CLINIC_TEST_MAIN(TestMaskEdit)
#include "tst_maskedit.moc"
