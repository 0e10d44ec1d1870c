// The social-security insurance number: composing, splitting, padding, and what an
// admission stores for social-security and other insurers.
#include "core/shell/insno.h"
#include "testmain.h"

using insno::Parts;
// Registers Parts with Qt's meta-type system so the data-driven tests below can use it as a column
// type and read it back with QFETCH.
Q_DECLARE_METATYPE(insno::Parts)

namespace {
// Insurer codes that storedInsNo and shownInsNo treat as social security. The rows show the match
// is on the whole trimmed code: " 3 " counts, but "173" does not, and "5" and "0" are other
// insurers.
const QStringList kTamin{"3", "17"};
}

class TestInsNo : public QObject {
    Q_OBJECT
private slots:
    // ComposeInsNo joins the four parts with dashes. An empty part becomes zeros of its width (4
    // for the second part, 2 for the third and fourth). A part with text is taken as it stands,
    // and the first part is never padded.
    void compose_data() {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("boxes never left: no padding") << Parts{"0012345678", "12", "3", "4"} << "0012345678-12-3-4";
        QTest::newRow("boxes left: 21 characters") << Parts{"0012345678", "0012", "03", "04"} << "0012345678-0012-03-04";
        QTest::newRow("empty parts become zeros") << Parts{"0012345678", "", "", ""} << "0012345678-0000-00-00";
        // Here "1" and "9" stay unpadded while the empty third part becomes "00", giving 12
        // characters rather than 21.
        QTest::newRow("national code taken as typed") << Parts{"12345", "1", "", "9"} << "12345-1-00-9";
        // A default Parts has an empty first part, so the text starts with the dash.
        QTest::newRow("all empty") << Parts{} << "-0000-00-00";
    }
    void compose() {
        QFETCH(Parts, parts);
        QFETCH(QString, expected);
        QCOMPARE(insno::ComposeInsNo(parts), expected);
    }

    // ShowInsNo cuts at fixed positions of the 21-character layout: characters 0–9, 11–14, 16–17
    // and 19–20. A part that falls wholly past the end of the text is zero-filled, and a part cut
    // short keeps what is there.
    void show_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Parts>("expected");
        QTest::newRow("complete") << "0012345678-0012-03-04" << Parts{"0012345678", "0012", "03", "04"};
        QTest::newRow("empty resets") << "" << Parts{"", "0000", "00", "00"};
        QTest::newRow("short: missing parts are zeros") << "0012345678-0012" << Parts{"0012345678", "0012", "00", "00"};
        QTest::newRow("national code only") << "0012345678" << Parts{"0012345678", "0000", "00", "00"};
        // The text ends after one character of the third part, so "0" is kept unpadded while the
        // fourth part, wholly missing, becomes "00".
        QTest::newRow("cut inside the booklet") << "0012345678-0012-0" << Parts{"0012345678", "0012", "0", "00"};
        // With a five-digit first part, the first ten characters "12345-1-00" become the first
        // part and the dash at position 10 is skipped. "9" then lands in the second part and the
        // rest is zero-filled.
        QTest::newRow("fixed positions even when the code is short")
            << "12345-1-00-9" << Parts{"12345-1-00", "9", "00", "00"};
    }
    void show() {
        QFETCH(QString, text);
        QFETCH(Parts, expected);
        QCOMPARE(insno::ShowInsNo(text), expected);
    }

    // Full-width parts make 10+1+4+1+2+1+2 = 21 characters, which is the case where splitting at
    // fixed positions gives back the same parts.
    void roundTrip() {
        const Parts p{"1234567890", "0456", "07", "89"};
        const QString text = insno::ComposeInsNo(p);
        QCOMPARE(text.size(), 21);
        QCOMPARE(insno::ShowInsNo(text), p);
    }

    // The number cut at its page, as the treatment form shows it, and joined again;
    // the parts as they stand and the dashless digits of a claim.
    void layout_data() {
        // The page is the fourth dash-separated part. partsOf splits on dashes and leaves missing
        // parts empty, unlike ShowInsNo, which zero-fills them. digitsOf joins the parts without
        // dashes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("withoutPage");
        QTest::addColumn<QString>("page");
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QString>("digits");
        // 10+4+2+2 = 18 digits, which partsOfDigits cuts back into parts at the same widths.
        QTest::newRow("complete") << "0012345678-0012-03-04" << "0012345678-0012-03" << "04"
                                  << Parts{"0012345678", "0012", "03", "04"} << "001234567800120304";
        QTest::newRow("without its page") << "0012345678-0012-03" << "0012345678-0012-03" << ""
                                          << Parts{"0012345678", "0012", "03", ""} << "0012345678001203";
        QTest::newRow("national code only") << "0012345678" << "0012345678" << "" << Parts{"0012345678", "", "", ""}
                                            << "0012345678";
        QTest::newRow("empty") << "" << "" << "" << Parts{} << "";
    }
    void layout() {
        QFETCH(QString, text);
        QFETCH(QString, withoutPage);
        QFETCH(QString, page);
        QFETCH(Parts, parts);
        QFETCH(QString, digits);
        QCOMPARE(insno::withoutPage(text), withoutPage);
        QCOMPARE(insno::pageOf(text), page);
        QCOMPARE(insno::partsOf(text), parts);
        QCOMPARE(insno::digitsOf(parts), digits);
        // withPage and partsOfDigits are checked only on the row that has a page, where joining
        // and re-cutting must reproduce the text and the parts exactly.
        if (!page.isEmpty()) {
            QCOMPARE(insno::withPage(withoutPage, page), text);
            QCOMPARE(insno::partsOfDigits(digits), parts);
        }
    }

    // padLeft prefixes zeros up to the width, and text already at that width comes back unchanged.
    void padLeft_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12 in the insurance number") << "12" << 4 << "0012";
        QTest::newRow("empty booklet") << "" << 2 << "00";
        QTest::newRow("full") << "1234" << 4 << "1234";
        QTest::newRow("one digit page") << "7" << 2 << "07";
    }
    void padLeft() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(insno::padLeft(text, width), expected);
    }

    // storedInsNo gives the pair written to the admission (InsNoTamin, Ins_No), or no value when
    // nothing may be written.
    void stored_data() {
        QTest::addColumn<QString>("insCode");
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("insNoTamin");
        QTest::addColumn<QString>("insNo");
        // For social security, InsNoTamin gets the dashed 21-character form and Ins_No its 18
        // dashless digits.
        QTest::newRow("social security")
            << "17" << Parts{"0012345678", "0012", "03", "04"} << true << "0012345678-0012-03-04" << "001234567800120304";
        QTest::newRow("social security, code with blanks")
            << " 3 " << Parts{"0012345678", "0012", "03", "04"} << true << "0012345678-0012-03-04" << "001234567800120304";
        // Another insurer's number is stored as typed in both columns, dash and slash included,
        // and the zero-filled other parts are ignored.
        QTest::newRow("another insurer keeps the typed number")
            << "5" << Parts{"AB-123/9", "0000", "00", "00"} << true << "AB-123/9" << "AB-123/9";
        // A 45-character number is kept whole in InsNoTamin but cut to its first 30 characters for
        // Ins_No.
        QTest::newRow("another insurer's number longer than Ins_No: whole in InsNoTamin")
            << "5" << Parts{QString(45, u'7'), "0000", "00", "00"} << true << QString(45, u'7') << QString(30, u'7');
        QTest::newRow("a code that only contains a social-security code") << "173" << Parts{"98765", "", "", ""} << true
                                                                         << "98765" << "98765";
        // With insurer code "0", both columns hold "0" even though the first part is empty.
        QTest::newRow("no insurance") << "0" << Parts{"", "0000", "00", "00"} << true << "0" << "0";
        // Social security without a first part yields no value, so the caller writes nothing.
        QTest::newRow("social security without a national code") << "17" << Parts{"", "0012", "03", "04"} << false
                                                                 << "" << "";
    }
    void stored() {
        QFETCH(QString, insCode);
        QFETCH(Parts, parts);
        QFETCH(bool, written);
        QFETCH(QString, insNoTamin);
        QFETCH(QString, insNo);
        const auto s = insno::storedInsNo(insCode, parts, kTamin);
        QCOMPARE(s.has_value(), written);
        // The braces are wrapped in parentheses because their comma would otherwise split the
        // macro's arguments.
        if (written) QCOMPARE(*s, (insno::Stored{insNoTamin, insNo}));
    }

    // shownInsNo turns a stored value back into the four boxes. For social-security codes it
    // splits at fixed positions, and for any other insurer it puts the whole text into the first
    // box.
    void shown_data() {
        QTest::addColumn<QString>("insCode");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Parts>("expected");
        QTest::newRow("social security split") << "3" << QVariant("0012345678-0012-03-04")
                                               << Parts{"0012345678", "0012", "03", "04"};
        QTest::newRow("another insurer: whole text in the national code")
            << "5" << QVariant("0012345678-0012-03-04") << Parts{"0012345678-0012-03-04", "0000", "00", "00"};
        // A null QVariant of string type resets the boxes to an empty first part followed by
        // zeros.
        QTest::newRow("NULL resets") << "3" << QVariant(QMetaType(QMetaType::QString)) << Parts{"", "0000", "00", "00"};
    }
    void shown() {
        QFETCH(QString, insCode);
        QFETCH(QVariant, stored);
        QFETCH(Parts, expected);
        QCOMPARE(insno::shownInsNo(insCode, stored, kTamin), expected);
    }
};

CLINIC_TEST_MAIN(TestInsNo)
#include "tst_insno.moc"
