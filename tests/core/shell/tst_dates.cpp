/*
 * Checks the Shamsi date helpers. Gregorian-to-Shamsi conversion is compared day by day with Qt's
 * Jalali calendar over its table years. The slots also cover the Shamsi and Gregorian leap rules
 * and the expanding, validating and mask-filling of typed date texts. The last two slots check the
 * answer a date box gets on exit, which combines these steps: complete the mask, validate, compare
 * with a fixed today of 1403/05/07, then accept or refocus with a message.
 */
#include "core/shell/dates.h"
#include "testmain.h"

#include <QCalendar>

// Lets DateBoxAction be used as a QTest data column.
Q_DECLARE_METATYPE(DateBoxAction)

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void miladiToShamsi_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shamsi");
        QTest::newRow("new year 1400") << QDate(2021, 3, 21) << "1400/01/01";
        QTest::newRow("30 Esfand 1399") << QDate(2021, 3, 20) << "1399/12/30";
        QTest::newRow("29 Feb 1992") << QDate(1992, 2, 29) << "1370/12/10";
        QTest::newRow("1 Mar 1992") << QDate(1992, 3, 1) << "1370/12/11";
        QTest::newRow("1 Jan 2025") << QDate(2025, 1, 1) << "1403/10/12";
        QTest::newRow("20 Mar 2025") << QDate(2025, 3, 20) << "1403/12/30";
        QTest::newRow("21 Mar 2025") << QDate(2025, 3, 21) << "1404/01/01";
        QTest::newRow("first table year") << QDate(1961, 1, 1) << "1339/10/11";
        QTest::newRow("last table year") << QDate(2028, 12, 31) << "1407/10/11";
        // Outside the tables: the new year on 20 March, where the tables are a day late.
        QTest::newRow("2029 new year") << QDate(2029, 3, 20) << "1408/01/01";
        QTest::newRow("2033 new year") << QDate(2033, 3, 20) << "1412/01/01";
        // Dates before 1961 are converted too, outside the day-by-day check below.
        QTest::newRow("before 1961") << QDate(1960, 3, 20) << "1338/12/29";
        QTest::newRow("invalid date") << QDate() << "";
    }
    void miladiToShamsi() {
        QFETCH(QDate, date);
        QFETCH(QString, shamsi);
        QCOMPARE(MiladiToShamsi(date), shamsi);
    }

    // The optional separator replaces '/' between the zero-padded parts.
    void separatorIsUsed() { QCOMPARE(MiladiToShamsi(QDate(2021, 3, 21), QLatin1Char('-')), QStringLiteral("1400-01-01")); }

    // Every day of the tables' years against an independent exact calendar.
    void tablesMatchExactCalendar() {
        const QCalendar jalali(QCalendar::System::Jalali);
        // Walks each day from 1961-01-01 to 2028-12-31 and stops at the first mismatch, naming the
        // Gregorian date and both texts; later years are covered only by the single rows above.
        for (QDate d(1961, 1, 1); d.year() <= 2028; d = d.addDays(1)) {
            const auto p = jalali.partsFromDate(d);
            // Pads to the same 4/2/2 digits that MiladiToShamsi returns, so the texts compare
            // directly.
            const QString exact = QStringLiteral("%1/%2/%3")
                                      .arg(p.year, 4, 10, QLatin1Char('0'))
                                      .arg(p.month, 2, 10, QLatin1Char('0'))
                                      .arg(p.day, 2, 10, QLatin1Char('0'));
            if (MiladiToShamsi(d) != exact) QFAIL(qPrintable(d.toString(Qt::ISODate) + " gives " + MiladiToShamsi(d) + ", not " + exact));
        }
    }

    void leapYears_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("leap");
        // Gaps are four years except 1370 to 1375 and 1403 to 1408, so checking every year from
        // 1360 to 1420 pins where the five-year gaps fall.
        const QList<int> leap{1362, 1366, 1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416, 1420};
        for (int y = 1360; y <= 1420; ++y) QTest::addRow("%d", y) << y << leap.contains(y);
    }
    void leapYears() {
        QFETCH(int, year);
        QFETCH(bool, leap);
        QCOMPARE(IsShamsiLeap(year), leap);
    }

    // The Gregorian rule: divisible by 4, except centuries unless they are divisible by 400.
    void miladiLeap_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("leap");
        QTest::newRow("2024") << 2024 << true;
        QTest::newRow("2023") << 2023 << false;
        QTest::newRow("1900 century") << 1900 << false;
        QTest::newRow("2000 four centuries") << 2000 << true;
    }
    void miladiLeap() {
        QFETCH(int, year);
        QFETCH(bool, leap);
        QCOMPARE(IsMiladiLeap(year), leap);
    }

    void expand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("expanded");
        // A two-digit year always gets 1300 here, so 99 becomes 1399 and 03 becomes 1303, unlike
        // the 50 pivot of ToShamsiDate10 below.
        QTest::newRow("two-digit year gets 1300") << "03/5/7" << "/" << "1303/05/07";
        QTest::newRow("complete date unchanged") << "1403/05/07" << "/" << "1403/05/07";
        QTest::newRow("single digits padded") << "1403/5/7" << "/" << "1403/05/07";
        QTest::newRow("parts trimmed") << " 99 / 12 / 1 " << "/" << "1399/12/01";
        QTest::newRow("other separator") << "1403-5-7" << "-" << "1403-05-07";
        // An empty, blank, missing or non-numeric part leaves the text exactly as given.
        QTest::newRow("empty part") << "1403//07" << "/" << "1403//07";
        QTest::newRow("blank part") << "1403/  /07" << "/" << "1403/  /07";
        QTest::newRow("no day part") << "1403/05" << "/" << "1403/05";
        QTest::newRow("not a number") << "14a3/05/07" << "/" << "14a3/05/07";
        QTest::newRow("empty mask") << "    /  /  " << "/" << "    /  /  ";
    }
    void expand() {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(QString, expanded);
        QCOMPARE(ExpandShamsiDate(text, sep.at(0)), expanded);
    }

    void valid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Month 6 takes 31 days, month 7 only 30, and month 12 takes 30 only in a leap year.
        QTest::newRow("30 Esfand of a leap year") << "1399/12/30" << true;
        QTest::newRow("30 Esfand of a common year") << "1400/12/30" << false;
        QTest::newRow("29 Esfand") << "1400/12/29" << true;
        QTest::newRow("31 in month 6") << "1403/06/31" << true;
        QTest::newRow("31 in month 7") << "1403/07/31" << false;
        QTest::newRow("30 in month 11") << "1403/11/30" << true;
        QTest::newRow("month 13") << "1403/13/01" << false;
        QTest::newRow("month 0") << "1403/00/01" << false;
        QTest::newRow("day 0") << "1403/01/00" << false;
        QTest::newRow("day 32") << "1403/01/32" << false;
        // A four-digit 0000 is read as 1300, but 00/00/00 fails on month 0.
        QTest::newRow("year 0000 means 1300") << "0000/01/01" << true;
        QTest::newRow("all zero") << "00/00/00" << false;
        QTest::newRow("not a number") << "14a3/01/01" << false;
        QTest::newRow("missing part") << "1403/01" << false;
        // Fully blank masks of either length count as valid, so an empty date box passes.
        QTest::newRow("blank ShamsiDate10") << "    /  /  " << true;
        QTest::newRow("blank ShamsiDate8") << "  /  /  " << true;
        QTest::newRow("two-digit 00 is valid") << "00/01/01" << true;
        // Century rule for the leap day of a ShamsiDate8.
        QTest::newRow("03/12/30 (1403 leap)") << "03/12/30" << true;
        QTest::newRow("04/12/30 (1404 common)") << "04/12/30" << false;
        QTest::newRow("00/12/30 (1400 common)") << "00/12/30" << false;
        QTest::newRow("99/12/30 (1399 leap)") << "99/12/30" << true;
        QTest::newRow("62/12/30 (1362 leap)") << "62/12/30" << true;
    }
    void valid() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidShamsiDate(text), valid);
    }

    void masks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        // Each blank becomes '0' where it stands, so blanks before digits give leading zeros and
        // blanks after give trailing ones: '3 ' becomes 30.
        QTest::newRow("8: blanks before digits") << " 3/ 5/ 7" << "03/05/07";
        QTest::newRow("8: empty unchanged") << "  /  /  " << "  /  /  ";
        QTest::newRow("8: complete unchanged") << "03/05/07" << "03/05/07";
        QTest::newRow("8: blanks after digits") << "3 /5 /7 " << "30/50/70";
        QTest::newRow("10: blanks before digits") << "1403/ 5/ 7" << "1403/05/07";
        QTest::newRow("10: empty unchanged") << "    /  /  " << "    /  /  ";
        // In the ten-character mask the year is filled the same way: '  03' becomes 0003, not
        // 1403.
        QTest::newRow("10: short year") << "  03/05/07" << "0003/05/07";
    }
    void masks() {
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        // The mask fixer is chosen by length: FixDateMask8 for 8 characters, FixDateMask10 for
        // anything else.
        QCOMPARE(text.size() == 8 ? FixDateMask8(text) : FixDateMask10(text), fixed);
    }

    void textForms_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("date10");
        QTest::addColumn<bool>("later");
        QTest::newRow("same day") << "03/05/07" << "1403/05/07" << "1403/05/07" << false;
        // The same pivot decides IsLaterThanToday: 99/12/01 is 1399 and not later, 49/01/01 is
        // 1449 and later, and the same day is not later.
        QTest::newRow("next day") << "03/05/08" << "1403/05/07" << "1403/05/08" << true;
        QTest::newRow("99 is 1399, not after 1403") << "99/12/01" << "1403/05/07" << "1399/12/01" << false;
        QTest::newRow("49 is 1449") << "49/01/01" << "1403/05/07" << "1449/01/01" << true;
        QTest::newRow("50 is 1350") << "50/01/01" << "1403/05/07" << "1350/01/01" << false;
        QTest::newRow("ShamsiDate10 kept") << "1404/01/01" << "1403/05/07" << "1404/01/01" << true;
    }
    void textForms() {
        QFETCH(QString, date);
        QFETCH(QString, today);
        QFETCH(QString, date10);
        QFETCH(bool, later);
        QCOMPARE(ToShamsiDate10(date), date10);
        QCOMPARE(IsLaterThanToday(date, today), later);
    }

    void shamsiDate8AndTime() {
        QCOMPARE(ToShamsiDate8(QStringLiteral("1403/05/21")), QStringLiteral("03/05/21"));
        // Seconds are dropped, not rounded: 07:05:59 gives 07:05.
        QCOMPARE(TimeText(QTime(7, 5, 59)), QStringLiteral("07:05"));
    }

    void dateExit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("laterMessage");
        QTest::addColumn<bool>("emptyOnInvalid");
        QTest::addColumn<DateBoxAction>("action");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("message");
        const QString none;
        const auto accept = DateBoxAction::Accept, refocus = DateBoxAction::Refocus;
        // An empty laterMessage turns the after-today check off; emptyOnInvalid decides whether an
        // invalid date is replaced by the empty mask.
        QTest::newRow("empty allowed") << "  /  /  " << kMsgStartAfterToday << true << accept << "  /  /  " << none;
        QTest::newRow("completed") << " 3/ 5/ 7" << none << false << accept << "03/05/07" << none;
        // The box keeps the mask-completed text even when the date is refused.
        QTest::newRow("invalid keeps completed text") << " 3/13/ 7" << none << false << refocus << "03/13/07" << kMsgInvalidDate;
        QTest::newRow("settings: invalid empties") << "03/13/07" << kMsgSettingsAfterToday << true << refocus << "  /  /  " << kMsgInvalidDate;
        QTest::newRow("after today refused") << "03/05/08" << kMsgExamAfterToday << false << refocus << "03/05/08" << kMsgExamAfterToday;
        // emptyOnInvalid applies only to invalid dates: a valid date after today keeps its text.
        QTest::newRow("after today: settings keeps text") << "03/05/08" << kMsgSettingsAfterToday << true << refocus << "03/05/08" << kMsgSettingsAfterToday;
        QTest::newRow("after today without check") << "03/05/08" << none << false << accept << "03/05/08" << none;
        QTest::newRow("today accepted") << "03/05/07" << kMsgEndAfterToday << false << accept << "03/05/07" << none;
        QTest::newRow("1399 is not after today") << "99/12/01" << kMsgStartAfterToday << false << accept << "99/12/01" << none;
        QTest::newRow("leap day of 1403") << "03/12/30" << none << false << accept << "03/12/30" << none;
        QTest::newRow("no leap day in 1404") << "04/12/30" << none << false << refocus << "04/12/30" << kMsgInvalidDate;
    }
    void dateExit() {
        QFETCH(QString, text);
        QFETCH(QString, laterMessage);
        QFETCH(bool, emptyOnInvalid);
        QFETCH(DateBoxAction, action);
        QFETCH(QString, boxText);
        QFETCH(QString, message);
        // Today is fixed at 1403/05/07 so the after-today rows do not depend on the clock.
        const DateBoxAnswer a = DateExit(text, QStringLiteral("1403/05/07"), {laterMessage, emptyOnInvalid});
        QCOMPARE(a.action, action);
        QCOMPARE(a.text, boxText);
        QCOMPARE(a.message, message);
        // emptied is expected exactly when the box is refocused with the empty ShamsiDate8 mask.
        QCOMPARE(a.emptied, action == DateBoxAction::Refocus && boxText == kEmptyShamsiDate8);
    }

    void validityDateExit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateBoxAction>("action");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("message");
        const QString none;
        const auto accept = DateBoxAction::Accept, refocus = DateBoxAction::Refocus;
        // The ten-character box accepts an empty mask without a message.
        QTest::newRow("empty: no message") << "    /  /  " << accept << "    /  /  " << none;
        QTest::newRow("today completed") << "1403/ 5/ 7" << accept << "1403/05/07" << none;
        QTest::newRow("later") << "1404/01/01" << accept << "1404/01/01" << none;
        // Any day before today is expired, one day being enough, while today itself is accepted.
        QTest::newRow("expired") << "1403/05/06" << refocus << "1403/05/06" << kMsgValidityExpired;
        QTest::newRow("invalid month") << "1403/13/01" << refocus << "1403/13/01" << kMsgValidityInvalid;
        QTest::newRow("no leap day in 1404") << "1404/12/30" << refocus << "1404/12/30" << kMsgValidityInvalid;
    }
    void validityDateExit() {
        QFETCH(QString, text);
        QFETCH(DateBoxAction, action);
        QFETCH(QString, boxText);
        QFETCH(QString, message);
        const DateBoxAnswer a = ValidityDateExit(text, QStringLiteral("1403/05/07"));
        QCOMPARE(a.action, action);
        QCOMPARE(a.text, boxText);
        QCOMPARE(a.message, message);
        // A validity date is never emptied, even when it is invalid.
        QVERIFY(!a.emptied);
    }
};

CLINIC_TEST_MAIN(TestDates)
#include "tst_dates.moc"
