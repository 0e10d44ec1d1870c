// Numbers read from boxes and amounts rounded to whole rials: the one rounding rule
// at its ties and for negative amounts, the exact division, and the texts a box
// may hold with the conversion error they end in.
#include "core/shell/numbers.h"
#include "testmain.h"

#include <limits>
#include <stdexcept>

// Registers numbers::Kind with Qt's meta-type system, so read_data can store a Kind in a QTest
// column and read() can QFETCH it back.
Q_DECLARE_METATYPE(numbers::Kind)

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    // Each row is a value and the qint64 it must round to. Exact halves go to the even neighbour
    // on both sides of zero: 62.5 goes to 62 but 63.5 to 64, and -2.5 goes to -2 but -3.5 to -4.
    // Values a ten-thousandth off a half go to the nearer whole. The large tie is exactly
    // representable in a double, so it is a true tie and must land on the even 123456789012.
    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("62.5 to even below") << 62.5 << qint64(62);
        QTest::newRow("63.5 to even above") << 63.5 << qint64(64);
        QTest::newRow("0.5 to zero") << 0.5 << qint64(0);
        QTest::newRow("1.5 to two") << 1.5 << qint64(2);
        QTest::newRow("just below a half") << 2.4999 << qint64(2);
        QTest::newRow("just above a half") << 2.5001 << qint64(3);
        QTest::newRow("negative half to even") << -2.5 << qint64(-2);
        QTest::newRow("negative half to even, away") << -3.5 << qint64(-4);
        QTest::newRow("negative just above a half") << -2.5001 << qint64(-3);
        QTest::newRow("whole stays") << 1050000.0 << qint64(1050000);
        QTest::newRow("large tie") << 123456789012.5 << qint64(123456789012);
    }
    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(numbers::roundHalfEven(value), rounded);
    }

    // A null double and an invalid QVariant both count as 0 rials. A real sum goes through the
    // same half-even rounding, so 2.5 gives 2 and -7.5 gives the even -8. A whole qint64 passes
    // unchanged.
    void wholeRials_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("rials");
        // A QVariant built from a meta type alone has type double but is null, unlike the typeless
        // QVariant of the next row.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << qint64(0);
        QTest::newRow("nothing") << QVariant() << qint64(0);
        QTest::newRow("real sum at a tie") << QVariant(2.5) << qint64(2);
        QTest::newRow("negative real sum at a tie") << QVariant(-7.5) << qint64(-8);
        QTest::newRow("whole") << QVariant(qint64(1050000)) << qint64(1050000);
    }
    void wholeRials() {
        QFETCH(QVariant, value);
        QFETCH(qint64, rials);
        QCOMPARE(numbers::wholeRials(value), rials);
    }

    // Each row is a numerator, a denominator and the quotient rounded half-even on the exact
    // fraction. 5250 / 100 is 52.5 and goes to the even 52, while 5750 / 100 is 57.5 and goes up
    // to 58. A negative denominator acts like a negative numerator: 350 / -100 and -350 / 100 both
    // give -4. With an odd denominator no half can arise, so 5 / 3 gives 2.
    void divideHalfEven_data() {
        QTest::addColumn<qint64>("num");
        QTest::addColumn<qint64>("den");
        QTest::addColumn<qint64>("quotient");
        QTest::newRow("1050 x 5 / 100: 52.5 to 52") << qint64(1050 * 5) << qint64(100) << qint64(52);
        QTest::newRow("1150 x 5 / 100: 57.5 to 58") << qint64(1150 * 5) << qint64(100) << qint64(58);
        QTest::newRow("below a half") << qint64(149) << qint64(100) << qint64(1);
        QTest::newRow("above a half") << qint64(151) << qint64(100) << qint64(2);
        QTest::newRow("negative tie to even") << qint64(-250) << qint64(100) << qint64(-2);
        QTest::newRow("negative tie, odd below") << qint64(-350) << qint64(100) << qint64(-4);
        QTest::newRow("negative denominator") << qint64(350) << qint64(-100) << qint64(-4);
        QTest::newRow("odd denominator") << qint64(5) << qint64(3) << qint64(2);
        // The largest qint64 divided by 1 must come back unchanged, with no overflow in any step
        // of the rounding.
        QTest::newRow("largest amount") << std::numeric_limits<qint64>::max() << qint64(1)
                                        << std::numeric_limits<qint64>::max();
    }
    void divideHalfEven() {
        QFETCH(qint64, num);
        QFETCH(qint64, den);
        QFETCH(qint64, quotient);
        QCOMPARE(numbers::divideHalfEven(num, den), quotient);
    }

    // A derived amount is taken up to eleven digits either side of 0 and refused
    // beyond, however far (a product past 2^53, past 64 bits); a fraction the same.
    void derivedAmounts_data() {
        QTest::addColumn<QString>("amount");  // decimal digits, exact as a 128-bit number
        QTest::addColumn<bool>("taken");
        // The rows run from 0 to the eleven-digit limit on each side, then one past it, then far
        // past it. 9999799999900001 is above 2^53, where a double no longer holds every whole
        // number, and the last row is above the largest qint64.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("the limit") << "99999999999" << true;
        QTest::newRow("the negative limit") << "-99999999999" << true;
        QTest::newRow("one past") << "100000000000" << false;
        QTest::newRow("one past below 0") << "-100000000000" << false;
        QTest::newRow("past 2^53") << "9999799999900001" << false;
        QTest::newRow("past 64 bits") << "99999999998900000001" << false;
    }
    // The decimal text is parsed by hand into an __int128, so amounts past 64 bits reach
    // derivedAmount exactly. A taken value must print back as the very text, so a clamped or
    // rounded result fails. The long double check must agree with the integer one on every row.
    void derivedAmounts() {
        QFETCH(QString, amount);
        QFETCH(bool, taken);
        __int128 v = 0;
        // Only digits are accumulated, so the minus sign is skipped here and applied afterwards:
        // "-99999999999" first becomes 99999999999, then its negative.
        for (QChar c : amount)
            if (c.isDigit()) v = v * 10 + c.digitValue();
        if (amount.startsWith('-')) v = -v;
        const std::optional<qint64> stored = numbers::derivedAmount(v);
        QCOMPARE(stored.has_value(), taken);
        if (taken) QCOMPARE(QString::number(*stored), amount);
        // The same rows go through withinAmountLimit, which must take or refuse the long double of
        // each value exactly as derivedAmount decided.
        QCOMPARE(numbers::withinAmountLimit(static_cast<long double>(v)), taken);
    }
    // The limit applies to the value itself, not to its rounded whole. 99999999998.99 lies inside,
    // but 99999999999.01 and -99999999999.5 lie beyond eleven digits and are refused. A NaN, which
    // compares false with every bound, must be refused too.
    void fractionsOfDerivedAmounts() {
        QVERIFY(numbers::withinAmountLimit(99999999998.99L));
        QVERIFY(!numbers::withinAmountLimit(99999999999.01L));
        QVERIFY(!numbers::withinAmountLimit(-99999999999.5L));
        QVERIFY(!numbers::withinAmountLimit(std::numeric_limits<long double>::quiet_NaN()));
    }

    // The product of a largest-qint64 tariff and 100 does not fit in 64 bits, so these calls pass
    // an __int128 numerator. The quotient must still come back exact and rounded half-even.
    void divisionIsExactBeyond64Bits() {
        // A tariff times a percentage past 64 bits, divided back into range.
        const qint64 top = std::numeric_limits<qint64>::max();
        // top + 0.49 rounds down to top.
        QCOMPARE(numbers::divideHalfEven(__int128(top) * 100 + 49, 100), top);
        // top is 2^63 - 1, which is odd, so top - 1 is even. top - 1 + 0.5 therefore stays at top
        // - 1 rather than rising to top.
        QCOMPARE(numbers::divideHalfEven(__int128(top - 1) * 100 + 50, 100), top - 1);  // a tie stays even
        // The negative mirror: -(top + 0.49) rounds to -top.
        QCOMPARE(numbers::divideHalfEven(-(__int128(top) * 100 + 49), 100), -top);
    }

    // A box's text read as a whole number, with the empty value given or refused.
    void wholeOf_data() {
        // Each row gives the box text, whether an empty value is supplied, the expected number and
        // the expected error message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("emptyAllowed");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("error");  // empty: taken
        // The expected refusal is a fixed sentence with the trimmed text placed between the
        // directional isolate marks U+2068 and U+2069.
        const QString bad = QStringLiteral("مقدار وارد شده صحيح نيست: \u2068'%1'\u2069");
        QTest::newRow("digits") << "1250" << false << qint64(1250) << "";
        QTest::newRow("blanks around") << "  42 " << false << qint64(42) << "";
        QTest::newRow("negative") << "-7" << false << qint64(-7) << "";
        // A text of blanks only, with the empty value supplied, yields that value (5 here) instead
        // of an error.
        QTest::newRow("empty with its value") << "   " << true << qint64(5) << "";
        // Without an empty value an empty text is refused, and the message holds an empty pair of
        // isolate marks.
        QTest::newRow("empty refused") << "" << false << qint64(0) << bad.arg("");
        // The message carries the text without its surrounding blanks: " 15abc00 " is quoted as
        // 15abc00.
        QTest::newRow("letters") << " 15abc00 " << false << qint64(0) << bad.arg("15abc00");
        QTest::newRow("fraction") << "12.5" << false << qint64(0) << bad.arg("12.5");
        QTest::newRow("separator") << "1,500" << false << qint64(0) << bad.arg("1,500");
        // Twenty digits overflow qint64 and are refused, not clamped to the largest value.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << false << qint64(0) << bad.arg("99999999999999999999");
    }
    void wholeOf() {
        QFETCH(QString, text);
        QFETCH(bool, emptyAllowed);
        QFETCH(qint64, value);
        QFETCH(QString, error);
        try {
            // The empty value 5 is passed only on rows that allow it; otherwise std::nullopt makes
            // an empty text an error.
            const qint64 v = numbers::wholeOf(text, emptyAllowed ? std::optional<qint64>(5) : std::nullopt);
            // Reaching this line means wholeOf returned, so the row must expect no error.
            QVERIFY2(error.isEmpty(), "a text that is no number was taken");
            QCOMPARE(v, value);
        } catch (const db::Error &e) {
            // A refusal must arrive as db::Error carrying exactly the expected message.
            QCOMPARE(QString::fromStdString(e.what()), error);
        }
    }

    // An amount box: empty is 0; a number beyond the amount's eleven digits is no
    // amount, never the largest one; so is a minus.
    void amountOf_data() {
        // A row either yields a number or no value at all. Blanks alone count as 0. Twelve digits,
        // a minus, twenty digits, letters and fractions all yield std::nullopt.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<qint64>("value");
        QTest::newRow("empty") << "  " << true << qint64(0);
        QTest::newRow("amount") << " 1500000 " << true << qint64(1500000);
        QTest::newRow("eleven digits") << "99999999999" << true << qint64(99999999999);
        QTest::newRow("twelve digits") << "100000000000" << false << qint64(0);
        QTest::newRow("negative") << "-300" << false << qint64(0);
        QTest::newRow("twenty digits") << "12345678901234567890" << false << qint64(0);
        QTest::newRow("twenty digits negative") << "-12345678901234567890" << false << qint64(0);
        QTest::newRow("letter") << "5a0" << false << qint64(0);
        QTest::newRow("fraction") << "10.5" << false << qint64(0);
    }
    void amountOf() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(qint64, value);
        const std::optional<qint64> v = numbers::amountOf(text);
        QCOMPARE(v.has_value(), number);
        // The value is compared only when one is expected, since dereferencing an empty optional
        // is undefined.
        if (number) QCOMPARE(*v, value);
    }

    // The one reader of a typed number, each kind at its edges: a value is taken
    // exactly as typed, or the text is refused whole.
    void read_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<numbers::Kind>("kind");
        QTest::addColumn<QVariant>("value");  // invalid: refused
        using K = numbers::Kind;
        // An invalid QVariant marks a text the reader must refuse.
        const QVariant no;
        // Amounts take digits only, optionally surrounded by blanks and led by zeros, up to eleven
        // significant digits. Any sign, point, exponent, separator, inner blank, word such as nan
        // or inf, or text of blanks alone is refused.
        QTest::newRow("amount") << " 1500 " << K::Amount << QVariant(1500.0);
        QTest::newRow("amount 0") << "0" << K::Amount << QVariant(0.0);
        QTest::newRow("amount of 11 digits") << "99999999999" << K::Amount << QVariant(99999999999.0);
        QTest::newRow("amount of 11 digits after zeros") << "0099999999999" << K::Amount << QVariant(99999999999.0);
        QTest::newRow("amount of 12 digits") << "100000000000" << K::Amount << no;
        QTest::newRow("amount of 19 digits") << "9223372036854775807" << K::Amount << no;
        QTest::newRow("amount of 20 digits") << "99999999999999999999" << K::Amount << no;
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. It must be
        // refused rather than taken as its rounded neighbour.
        QTest::newRow("amount of 17 digits (rounded in a double)") << "9007199254740993" << K::Amount << no;
        QTest::newRow("amount with a minus") << "-5" << K::Amount << no;
        QTest::newRow("amount with a plus") << "+5" << K::Amount << no;
        QTest::newRow("amount with a fraction") << "10.5" << K::Amount << no;
        QTest::newRow("amount nan") << "nan" << K::Amount << no;
        QTest::newRow("amount inf") << "inf" << K::Amount << no;
        QTest::newRow("amount exponent") << "1e3" << K::Amount << no;
        QTest::newRow("amount separator") << "1,500" << K::Amount << no;
        QTest::newRow("amount blank inside") << "1 500" << K::Amount << no;
        QTest::newRow("amount empty") << "  " << K::Amount << no;
        // Counts take up to nine digits. 2147483648, one past the largest 32-bit int, is refused,
        // and so is a minus.
        QTest::newRow("count") << "3" << K::Count << QVariant(3.0);
        QTest::newRow("count of 9 digits") << "999999999" << K::Count << QVariant(999999999.0);
        QTest::newRow("count of 10 digits") << "2147483648" << K::Count << no;
        QTest::newRow("count with a minus") << "-1" << K::Count << no;
        // Percents take at most eleven whole digits and four decimals. The point may come first or
        // last, and values above 100 are taken. A lone point, two points, a fifth decimal, a sign,
        // any spelling of nan, inf, an exponent or a hex prefix is refused.
        QTest::newRow("percent") << "12.5" << K::Percent << QVariant(12.5);
        QTest::newRow("percent whole") << "30" << K::Percent << QVariant(30.0);
        QTest::newRow("percent point first") << ".25" << K::Percent << QVariant(0.25);
        QTest::newRow("percent point last") << "12." << K::Percent << QVariant(12.0);
        QTest::newRow("percent above 100") << "150" << K::Percent << QVariant(150.0);
        QTest::newRow("percent of 11 digits") << "99999999999.9999" << K::Percent << QVariant(99999999999.9999);
        QTest::newRow("percent of 12 digits") << "999999999999" << K::Percent << no;
        QTest::newRow("percent of 20 digits") << "99999999999999999999" << K::Percent << no;
        QTest::newRow("percent of 5 decimals") << "1.23456" << K::Percent << no;
        QTest::newRow("percent two points") << "1.2.3" << K::Percent << no;
        QTest::newRow("percent point alone") << "." << K::Percent << no;
        QTest::newRow("percent minus") << "-50" << K::Percent << no;
        QTest::newRow("percent nan") << "nan" << K::Percent << no;
        QTest::newRow("percent NaN") << "NaN" << K::Percent << no;
        QTest::newRow("percent inf") << "inf" << K::Percent << no;
        QTest::newRow("percent exponent") << "1e300" << K::Percent << no;
        QTest::newRow("percent hex") << "0x10" << K::Percent << no;
        // Coverage percents follow the percent rules but stop at 100 inclusive: 100 is taken,
        // 100.01 is not.
        QTest::newRow("coverage 100") << "100" << K::CoveragePercent << QVariant(100.0);
        QTest::newRow("coverage 70.5") << "70.5" << K::CoveragePercent << QVariant(70.5);
        QTest::newRow("coverage above 100") << "100.01" << K::CoveragePercent << no;
        QTest::newRow("coverage 150") << "150" << K::CoveragePercent << no;
        QTest::newRow("coverage minus") << "-50" << K::CoveragePercent << no;
    }
    void read() {
        QFETCH(QString, text);
        QFETCH(numbers::Kind, kind);
        QFETCH(QVariant, value);
        const std::optional<double> got = numbers::read(text, kind);
        // The reader must take the text exactly when the row has a valid expected value.
        QCOMPARE(got.has_value(), value.isValid());
        if (got) QCOMPARE(*got, value.toDouble());
        // The box's value for its column: the same number, or the conversion error
        // with the text; an empty box its empty value.
        const bool whole = kind == numbers::Kind::Amount || kind == numbers::Kind::Count;
        try {
            // -1 serves as the empty value because no accepted text in these rows yields it, so a
            // blank box returning it is told apart from one read as a number.
            const QVariant v = numbers::valueOf(text, kind, QVariant(-1));
            // A blank text that comes back must be exactly the supplied empty value, even for
            // kinds whose reader refuses blanks.
            if (text.trimmed().isEmpty()) {
                QCOMPARE(v, QVariant(-1));
                return;
            }
            QVERIFY2(value.isValid(), "a refused text was taken");
            // The metatype check catches a whole number returned as a double, or the reverse.
            QCOMPARE(v.metaType().id(), whole ? QMetaType::LongLong : QMetaType::Double);
            QCOMPARE(v.toDouble(), value.toDouble());
        } catch (const db::Error &e) {
            QVERIFY2(!value.isValid(), "a number was refused");
            // The refusal message is built from the trimmed text, so surrounding blanks never
            // appear in it.
            QCOMPARE(QString::fromUtf8(e.what()), numbers::conversionMessage(text.trimmed()));
        }
    }

    // The columns a typed number fills, read by their kind; a column no typed number
    // fills is the code's mistake.
    void columnKinds() {
        // kindOf maps a table and column name to the Kind used to read it, and gives std::nullopt
        // for a column no typed number fills.
        QCOMPARE(numbers::kindOf("d_takhfifb", "MABLAGH"), std::optional(numbers::Kind::Amount));
        QCOMPARE(numbers::kindOf("organs_s", "Deduct"), std::optional(numbers::Kind::CoveragePercent));
        QCOMPARE(numbers::kindOf("raftar", "darsad"), std::optional(numbers::Kind::Percent));
        QCOMPARE(numbers::kindOf("d_Events", "Service"), std::nullopt);
        // The same text 150 is taken for a Percent column but refused with db::Error for a
        // CoveragePercent column, since coverage stops at 100. A column with no kind throws
        // std::logic_error instead of a conversion error.
        QCOMPARE(numbers::columnValue("150", "raftar", "darsad").toDouble(), 150.0);
        QVERIFY_THROWS_EXCEPTION(db::Error, numbers::columnValue("150", "organs_s", "Deduct"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, numbers::columnValue("1", "d_Events", "Service"));
    }

    void columnValues() {
        // integerOf and floatOf read a box for an integer or a floating column. Blanks give the
        // empty value passed (here an invalid QVariant), surrounding blanks are trimmed, and text
        // that is not a number of the column's type throws db::Error.
        QCOMPARE(numbers::integerOf("  ", QVariant()).isValid(), false);
        QCOMPARE(numbers::integerOf(" 12 ").toLongLong(), qint64(12));
        QCOMPARE(numbers::floatOf("12.5").toDouble(), 12.5);
        // With no empty value passed, an empty text from floatOf converts to 0.
        QCOMPARE(numbers::floatOf("").toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(db::Error, numbers::floatOf("7a0b"));
        QVERIFY_THROWS_EXCEPTION(db::Error, numbers::integerOf("12.5"));
    }
};

CLINIC_TEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
