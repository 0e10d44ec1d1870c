/*
 * Checks the amount helpers: thousands separators for text and for 64-bit integers, and amounts
 * said in Persian words. Where a row's text is a number, it is run through both the text and the
 * integer overload. Texts the words cannot say must be refused with a null result rather than
 * partial words.
 */
#include "core/shell/dates.h"
#include "testmain.h"

class TestAmounts : public QObject {
    Q_OBJECT
private slots:
    void separators_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("separated");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("three digits") << "999" << "999";
        QTest::newRow("four digits") << "1000" << "1,000";
        QTest::newRow("six digits") << "123456" << "123,456";
        QTest::newRow("one million two hundred fifty thousand") << "1250000" << "1,250,000";
        QTest::newRow("nine digits") << "123456789" << "123,456,789";
        QTest::newRow("ten digits") << "1234567890" << "1,234,567,890";
        // The largest qint64, so the integer overload is checked at its limit.
        QTest::newRow("nineteen digits") << "9223372036854775807" << "9,223,372,036,854,775,807";
        QTest::newRow("trimmed") << " 1250000 " << "1,250,000";
        QTest::newRow("sign stays in front") << "-250000" << "-250,000";
    }
    void separators() {
        QFETCH(QString, digits);
        QFETCH(QString, separated);
        QCOMPARE(SeparateThousands(digits), separated);
        bool isNumber = false;
        const qint64 amount = digits.trimmed().toLongLong(&isNumber);
        // The integer overload is checked only when the trimmed text parses, so the empty row
        // tests the text form alone.
        if (isNumber) QCOMPARE(SeparateThousands(amount), separated);
    }

    void words_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("words");
        QTest::newRow("5") << "5" << "پنج";
        QTest::newRow("100") << "100" << "يكصد";
        QTest::newRow("105") << "105" << "يكصد و پنج";
        QTest::newRow("215") << "215" << "دويست و پانزده";
        QTest::newRow("1000") << "1000" << "يك هزار";
        QTest::newRow("2000") << "2000" << "دو هزار";
        QTest::newRow("12500") << "12500" << "دوازده هزار و پانصد";
        QTest::newRow("300000") << "300000" << "سيصد هزار";
        QTest::newRow("1000000 skips the empty group") << "1000000" << "يك ميليون";
        // Zero gives an empty text, which is still not null, unlike a refusal.
        QTest::newRow("0") << "0" << "";
        QTest::newRow("10") << "10" << "ده";
        QTest::newRow("20") << "20" << "بيست";
        QTest::newRow("1001") << "1001" << "يك هزار و يك";
        QTest::newRow("leading zeros") << "000105" << "يكصد و پنج";
        QTest::newRow("twelve digits") << "999999999999"
                                       << "نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه";
        // Past twelve digits the amount is said as thousands of billions; fifteen digits is the
        // longest accepted, as sixteen are refused below.
        QTest::newRow("thirteen digits") << "1000000000000" << "يك هزار ميليارد";
        QTest::newRow("fifteen digits") << "250001000000000" << "دويست و پنجاه هزار ميليارد و يك ميليارد";
    }
    void words() {
        QFETCH(QString, digits);
        QFETCH(QString, words);
        QVERIFY(CanSayAmount(digits));
        QCOMPARE(AmountToWords(digits), words);
        QCOMPARE(AmountToWords(digits.toLongLong()), words);
    }

    // Texts the words cannot say are refused with a null text, never partial words.
    void wordsRefused_data() {
        QTest::addColumn<QString>("digits");
        QTest::newRow("sixteen digits") << "1000000000000000";
        QTest::newRow("not digits") << "12a";
        QTest::newRow("negative") << "-5";
    }
    void wordsRefused() {
        QFETCH(QString, digits);
        QVERIFY(!CanSayAmount(digits));
        QVERIFY(AmountToWords(digits).isNull());
        // The integer overload refuses a negative too, whatever the row.
        QVERIFY(AmountToWords(Q_INT64_C(-5)).isNull());
        QVERIFY(!AmountToWords(QStringLiteral("0")).isNull());
    }
};

CLINIC_TEST_MAIN(TestAmounts)
#include "tst_amounts.moc"
