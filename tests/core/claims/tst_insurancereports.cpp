// The three insurance reports: the list of one insurer (master rows, capped counts,
// the 70 percent share), the combined report by organisation group and doctor, the
// dynamic report by doctor, service and tariff; their rows as tables of cases and
// their printouts against expected files.
#include "core/claims/claimlist.h"
#include "core/claims/insurancereports.h"
#include "core/claims/insurerlist.h"
#include "core/print/document.h"
#include "expectedfile.h"
#include "printcheck.h"
#include "reportsfixture.h"
#include "testdb.h"
#include "testmain.h"

#include <QFontMetricsF>
#include <QImage>

using namespace claims;

namespace {

// The rows as "a|b|c;..." over the given columns, numbers as printed.
QString flat(const print::MapRows &rows, const QStringList &columns) {
    // For example, two rows over columns a and b give "a1|b1;a2|b2". No rows give the empty
    // string.
    QStringList out;
    for (int r = 0; r < rows.count(); ++r) {
        QStringList cells;
        // displayText formats each value as the printout shows it, so numbers and NULLs compare as
        // printed text.
        for (const QString &c : columns) cells << print::displayText(rows.value(r, c));
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

// A fixed print date and time, so paginated output can match the expected files.
const print::Stamp kStamp{QStringLiteral("1403/06/01"), QStringLiteral("10:00")};

}  // namespace

class TestInsuranceReports : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    QSqlDatabase d;

private slots:
    void initTestCase() {
        d = tdb.openClinic();
        addInsuranceReportClinic(d);
    }

    // The printed claim list's family column holds a family name as long as the
    // patient's column takes (25 characters) in the printed font, so that it never
    // runs under the next column.
    void claimListFamilyFitsItsColumn_data() {
        QTest::addColumn<bool>("withPage");
        // The "list" layout has a page column; the merged list does not.
        QTest::newRow("list") << true;
        QTest::newRow("merged list") << false;
    }
    void claimListFamilyFitsItsColumn() {
        QFETCH(bool, withPage);
        const QString field = QStringLiteral("family");
        const print::Layout l = claimListLayout(withPage);
        const print::Item *item = nullptr;
        // Keeps the last Field item named family in the Detail band. The layout must have a Detail
        // band.
        for (const print::Item &i : l.find(print::BandKind::Detail)->items)
            if (i.kind == print::Item::Kind::Field && i.name == field) item = &i;
        QVERIFY(item);
        // A 1x1 image at 1200 dots per inch, about 47244 dots per metre, so the font metrics come
        // out in device pixels at print resolution.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(int(1200 / 0.0254));
        device.setDotsPerMeterY(int(1200 / 0.0254));
        QFont font(l.fontFamily);
        // Uses the item's own font size if it sets one; otherwise the layout's.
        font.setPointSizeF(item->fontSize > 0 ? item->fontSize : l.fontSize);
        const QString longest = QStringLiteral("عبدالرحمن محمدحسيني نژادي");
        QCOMPARE(longest.size(), 25);
        // Dividing by 1200/25.4 (about 47.24 pixels per mm) converts pixels to mm; 472 pixels is
        // about 10 mm.
        const double mm = QFontMetricsF(font, &device).horizontalAdvance(longest) / (1200 / 25.4);
        // item->w is the column width in mm.
        QVERIFY2(mm <= item->w, qPrintable(QStringLiteral("%1 mm in a column of %2 mm").arg(mm).arg(item->w)));
    }

    // The claim list printed with the longest values its fields take (names as their
    // columns hold, the social-security number, amounts of twelve digits, a long list
    // of services), measured as drawn: nothing crowds, nothing wraps onto the line of
    // the services below.
    void claimListAsPrinted_data() { claimListFamilyFitsItsColumn_data(); }
    void claimListAsPrinted() {
        QFETCH(bool, withPage);
        const print::Layout l = claimListLayout(withPage);
        const QString name = QStringLiteral("عبدالرحمن محمدحسيني نژادي");
        const QVariant amount = qint64(999999999999);
        QString services;
        for (int k = 0; k < 12; ++k) services += QStringLiteral("ترميم كامپوزيت دو سطحي، ");
        // A single row. name takes the first 15 characters; family and doctor take all 25.
        const print::MapRows rows(QList<QVariantMap>{{{"name", name.left(15)}, {"family", name}, {"page", 999}, {"date", "05/09/24"},
                                   {"doctor", name}, {"nezam", 99999999}, {"insno", "9876543210-1234-01-02"},
                                   {"total", amount}, {"patient", amount}, {"insurer", amount}, {"services", services}}});
        const print::Document doc = print::paginate(l, rows, {"1403/05/07", "10:30"});
        // crowded returns an empty string when nothing overlaps; otherwise its text describes the
        // clash and becomes the failure message.
        QCOMPARE(printcheck::crowded(doc), QString());
    }

    void insurerList_data() {
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<qlonglong>("insurer");
        QTest::addColumn<QVariant>("doctor");
        QTest::addColumn<QVariant>("service");
        QTest::addColumn<QString>("rows");
        // Each expected row is name|family|ins_no|s_name|count|amount. p1 and p2 supply the first
        // three, ins_no empty, followed by the separator before s_name.
        const QString p1 = "علی|کریمی||";
        const QString p2 = "مريم|رضايي||";
        // Each event once, under its own service; five times counts 3; a missing count is 0.
        QTest::newRow("prescription dates, insurer 7")
            << int(ListDate::Prescription) << "03/05/01" << "03/05/31" << 7LL << QVariant() << QVariant()
            << (p1 + "ویزیت|1|50000;" + p1 + "جرمگيري|2|400000;" + p1 + "جرمگيري|3|540000;" + p1 + "ترميم|1|300000;" +
                p2 + "جرمگيري|1|200000;" + p2 + "كشيدن|1|400000;" + p2 + "مشاوره|0|0");
        QTest::newRow("one doctor") << int(ListDate::Prescription) << "03/05/01" << "03/05/31" << 7LL << QVariant(2)
                                    << QVariant() << (p2 + "جرمگيري|1|200000;" + p2 + "مشاوره|0|0");
        QTest::newRow("one service") << int(ListDate::Prescription) << "03/05/01" << "03/05/31" << 7LL << QVariant()
                                     << QVariant(11)
                                     << (p1 + "جرمگيري|2|400000;" + p1 + "جرمگيري|3|540000;" + p2 + "جرمگيري|1|200000");
        QTest::newRow("the repeat admission's insurer has none of visit 101")
            << int(ListDate::Prescription) << "03/05/01" << "03/05/31" << 8LL << QVariant() << QVariant()
            << "حسن||ب-4455|ترميم|1|90000";
        // With the print date as basis, only events printed on 03/05/20 are taken.
        QTest::newRow("print date") << int(ListDate::Print) << "03/05/20" << "03/05/20" << 7LL << QVariant()
                                    << QVariant(11) << (p2 + "جرمگيري|1|200000");
        QTest::newRow("record date") << int(ListDate::Admission) << "03/05/11" << "03/05/11" << 7LL << QVariant()
                                     << QVariant(10) << (p1 + "ویزیت|1|50000");
        // An empty string means no rows at all.
        QTest::newRow("nothing in the period") << int(ListDate::Print) << "03/05/01" << "03/05/09" << 7LL
                                               << QVariant() << QVariant() << "";
    }
    void insurerList() {
        QFETCH(int, basis);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qlonglong, insurer);
        QFETCH(QVariant, doctor);
        QFETCH(QVariant, service);
        QFETCH(QString, rows);
        const print::MapRows got =
            insurerListRows(d, {from, to, ListDate(basis), insurer, doctor, service});
        QCOMPARE(flat(got, {"name", "family", "ins_no", "s_name", "count", "amount"}), rows);
    }

    void insurerListMastersGroupTheirEvents() {
        const print::MapRows rows = insurerListRows(d, {"03/05/01", "03/05/31", ListDate::Prescription, 7, {}, {}});
        // The same seven rows as the first row of insurerList_data.
        QCOMPARE(rows.count(), 7);
        // The two lines of service 11 on page 5 form one master row; every other row is its own.
        QStringList keys;
        for (int r = 0; r < rows.count(); ++r) keys << rows.value(r, "grp").toString();
        QCOMPARE(keys[1], keys[2]);
        // Seven rows and six distinct keys: the shared key of rows 1 and 2 is the only repeat.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 6);
    }

    void insurerShareIsSeventyPercentUnrounded_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("share");
        QTest::newRow("whole") << 1000.0 << 700.0;
        // 215 × 0.7 = 150.5, kept as it is and not rounded.
        QTest::newRow("fraction kept") << 215.0 << 150.5;
        QTest::newRow("zero") << 0.0 << 0.0;
    }
    void insurerShareIsSeventyPercentUnrounded() {
        QFETCH(double, amount);
        QFETCH(double, share);
        QCOMPARE(insurerShare(amount), share);
    }

    void insurerShareTotal_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<qlonglong>("total");  // -1: none
        // 35000 + 140000 + 210000.5 + 126000 = 511000.5, to the even neighbour
        QTest::newRow("one day, a half") << "03/05/01" << "03/05/01" << 511000LL;
        QTest::newRow("NULL shares add nothing") << "03/05/02" << "03/05/02" << 420000LL;
        QTest::newRow("every insurer") << "03/05/01" << "03/05/31" << 931000LL;
        // A day whose only share is zero gives no total, not 0.
        QTest::newRow("only a zero share: none") << "03/05/09" << "03/05/09" << -1LL;
        QTest::newRow("no event: none") << "03/05/10" << "03/05/31" << -1LL;
    }
    void insurerShareTotal() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qlonglong, total);
        // Empty when there is nothing to add up; otherwise the rounded sum.
        const std::optional<qint64> got = claims::insurerShareTotal(d, from, to);
        if (total < 0) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QCOMPARE(*got, total);
        }
    }

    void insurerListPrintout() {
        print::Layout layout = insurerListLayout();
        // Labels are found by the names the layout gives them.
        layout.setLabel("QRLabel2", "درمانگاه");
        layout.setLabel("titel", insurerListTitle("03/05/01", "03/05/31", "دكتر احمدي"));
        const print::MapRows rows = insurerListRows(d, {"03/05/01", "03/05/31", ListDate::Prescription, 7, {}, {}});
        // The text of the paginated printout is compared with the stored file.
        COMPARE_WITH_FILE(print::toText(print::paginate(layout, rows, kStamp)), "expected_insurer_list.txt");
    }

    void combined_data() {
        QTest::addColumn<QVariant>("insurer");
        QTest::addColumn<QVariant>("doctor");
        QTest::addColumn<bool>("byDoctor");
        QTest::addColumn<QString>("rows");
        // Services 13 and 14 have no group; ordered by council number " 12345" < "111" < "678<9".
        QTest::newRow("all insurers and doctors")
            << QVariant() << QVariant() << true
            << "ویزیت و جرمگيري|دکتر یزدی|3|430000|301000|129000;ترميم|دکتر یزدی|1|300000|210000.5|89999.5;"
               "ترميم||1|90000|63000|27000;ویزیت و جرمگيري|دكتر احمدي|1|200000|140000|60000";
        // Insurer 8 gets only its own repeat admission; visit 101 is counted under insurer 7.
        QTest::newRow("insurer 8: visit 101 stays with insurer 7") << QVariant(8) << QVariant() << true
                                                                 << "ترميم||1|90000|63000|27000";
        QTest::newRow("one doctor") << QVariant() << QVariant(2) << true
                                    << "ویزیت و جرمگيري|دكتر احمدي|1|200000|140000|60000";
        // Without byDoctor, the rows group by organisation alone, and the doctor column is empty.
        QTest::newRow("groups only") << QVariant(7) << QVariant() << false
                                     << "ویزیت و جرمگيري||4|630000|441000|189000;ترميم||1|300000|210000.5|89999.5";
        // An insurer code with no events gives no rows.
        QTest::newRow("no insurer of that code") << QVariant(9) << QVariant() << true << "";
    }
    void combined() {
        QFETCH(QVariant, insurer);
        QFETCH(QVariant, doctor);
        QFETCH(bool, byDoctor);
        QFETCH(QString, rows);
        // The filter's fields, in order: from, to, insurer, doctor, and whether to split by
        // doctor.
        const print::MapRows got = combinedRows(d, {"03/05/01", "03/05/31", insurer, doctor, byDoctor});
        QCOMPARE(flat(got, {"name_org", "name_doctor", "count_org", "s_tarefeh", "s_sahmins", "s_sahmp"}), rows);
    }

    void combinedPrintout() {
        print::Layout layout = combinedLayout();
        layout.setLabel("titr", combinedTitle("03/05/01", "03/05/31"));
        layout.setLabel("bimeh", "همة بيمه ها");
        layout.setLabel("date", "1403/06/01");
        const print::MapRows rows = combinedRows(d, {"03/05/01", "03/05/31", {}, {}, true});
        COMPARE_WITH_FILE(print::toText(print::paginate(layout, rows, kStamp)), "expected_combined.txt");
    }

    void dynamic_data() {
        QTest::addColumn<QStringList>("insurers");
        QTest::addColumn<QVariant>("doctor");
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QString>("rows");
        QTest::newRow("everything: one service at two tariffs gives two rows")
            << QStringList() << QVariant() << QStringList()
            << "1|10|50000|1|50000;1|11|180000|1|180000;1|11|200000|1|200000;1|12|300000|1|300000;"
               "1|13|400000|1|400000;2|11|200000|1|200000;2|14|1000|1|1000;3|12|90000|1|90000";
        QTest::newRow("services") << QStringList() << QVariant() << QStringList{"11", "14"}
                                  << "1|11|180000|1|180000;1|11|200000|1|200000;2|11|200000|1|200000;2|14|1000|1|1000";
        QTest::newRow("insurers") << QStringList{"8", "9"} << QVariant() << QStringList() << "3|12|90000|1|90000";
        // A repeated insurer or service code matches the same events once, so no rows are doubled.
        QTest::newRow("a code twice changes nothing") << QStringList{"8", "8"} << QVariant() << QStringList{"12", "12"}
                                                      << "3|12|90000|1|90000";
        QTest::newRow("doctor and service") << QStringList{"7"} << QVariant(1) << QStringList{"12"}
                                            << "1|12|300000|1|300000";
    }
    void dynamic() {
        QFETCH(QStringList, insurers);
        QFETCH(QVariant, doctor);
        QFETCH(QStringList, services);
        QFETCH(QString, rows);
        const print::MapRows got = dynamicRows(d, {"03/05/01", "03/05/31", insurers, doctor, services});
        QCOMPARE(flat(got, {"dcode", "service", "tarefeh", "count_ser", "s_tarefeh"}), rows);
    }

    void dynamicPrintout() {
        print::Layout layout = dynamicLayout();
        layout.setLabel("titr", dynamicTitle("03/05/01", "03/05/31"));
        layout.setLabel("bimeh", "تامين اجتماعي");
        // The clinic's code at insurer "7" fills the code label.
        layout.setLabel("code_bimeh", clinicCodeAt(d, "7"));
        const print::MapRows rows = dynamicRows(d, {"03/05/01", "03/05/31", {"7"}, {}, {}});
        COMPARE_WITH_FILE(print::toText(print::paginate(layout, rows, kStamp)), "expected_dynamic.txt");
    }

    void clinicCode_data() {
        QTest::addColumn<QVariant>("insurer");
        QTest::addColumn<QString>("code");
        // The insurer can be given as text or as a number. A NULL code, an unknown insurer and a
        // non-numeric value all give an empty string.
        QTest::newRow("set") << QVariant("7") << "5501";
        QTest::newRow("null") << QVariant(8) << "";
        QTest::newRow("unknown") << QVariant(99) << "";
        QTest::newRow("not a number") << QVariant("x") << "";
    }
    void clinicCode() {
        QFETCH(QVariant, insurer);
        QFETCH(QString, code);
        QCOMPARE(clinicCodeAt(d, insurer), code);
    }
};

CLINIC_TEST_MAIN(TestInsuranceReports)
#include "tst_insurancereports.moc"
