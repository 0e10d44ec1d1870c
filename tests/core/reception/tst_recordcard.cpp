// The record card: its text for a visit with events and for a date range, and the
// labels every print sets, so that nothing of a patient printed before is left.
#include "core/database/db.h"
#include "core/print/document.h"
#include "core/reception/recordcard.h"
#include "clinictest.h"
#include "testdb.h"
#include "expectedfile.h"
#include "testmain.h"

#include <QFile>
#include <QRegularExpression>

using namespace recordcard;

namespace {
// The print stamp passed to every print here; findingLabels expects its date half on the label
// Ldate.
const print::Stamp kStamp{"1403/05/20", "10:30"};


// The event lines of a card's text: "<line number> | <date> | …".
QStringList eventLines(const QString &text) {
    // A line counts as an event line when it starts with digits, " | ", a two-digit yy/mm/dd date
    // and " |", e.g. "1 | 03/07/01 | <> | …"; the patient line "علي | رضايي" and the title band do
    // not match. Static, so the pattern is built once.
    static const QRegularExpression line("^\\d+ \\| \\d\\d/\\d\\d/\\d\\d \\|");
    QStringList out;
    for (const QString &l : text.split('\n'))
        if (line.match(l).hasMatch()) out << l;
    return out;
}

// Patient A (file 1, visit 101): findings, history and three events. Patient B
// (file 2, visit 201): no history, a prosthesis, one event.
void addPatients(const QSqlDatabase &d) {
    // Visit 101 stores codes the card must turn into names (RADIO 1, ORJANS 1), gum code 3, tooth
    // lists such as '1,2' and '4,5', an empty PROTEZ and an orthodontics text; visit 201 has NULL
    // codes and only a prosthesis text. The events of 101 are inserted out of date order (03/05/10
    // before 03/05/01), so tests expecting lines numbered by date show that the card sorts them.
    const QStringList sql = {
        "INSERT INTO bimar (pid_s, pid, name, family, Father, Job, Phone, Paznum) VALUES "
        "(1, 1, 'علي', 'رضايي', 'حسن', 'آموزش و پرورش', '02155501', 1), (2, 2, 'مريم', 'كريمي', 'رضا', '', '02177702', 1)",
        "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (7, 'تامين اجتماعي', 1)",
        "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, INS_CODE, INS_NO, AGE, bimar_kind) VALUES "
        "(1, 1, 0, '03/05/01', '03/05/01', 7, '5566778899', 30, 1), (2, 2, 0, '03/07/01', '03/07/01', 0, '0', 25, 1)",
        "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date, semat, RADIO, RADIO1, RADIO2, ORJANS, LASEH, "
        "DARMAN2, TARMIM3, JAR4, PROTEZ, ORTO) VALUES "
        "(1, 101, 1, '03/05/01', '03/05/01', 'معلم', 1, '1,2', '6', 1, 3, '3', '4,5', '8', '', 'نياز به ارتودنسي'), "
        "(2, 201, 2, '03/07/01', '03/07/01', 'دانشجو', NULL, '', '', NULL, NULL, '', '', '', 'پروتز كامل فك بالا', '')",
        "INSERT INTO d_radioghafy (code, name, Active) VALUES (1, 'پانوراميك', 1)",
        "INSERT INTO d_orjance (code, name, Active) VALUES (1, 'درد شديد', 1), (2, 'no', 1)",
        "INSERT INTO d_savabegh_pezeshki (code, name, Active) VALUES (1, 'ديابت', 1), (2, 'آسم', 1)",
        "INSERT INTO d_savabegh_reg (pid, rid, c_savabegh, s_date) VALUES (1, 101, 1, '03/05/01'), (1, 101, 2, '03/05/01')",
        "INSERT INTO Services (code, name, active) VALUES (10, 'جرمگيري', 1), (11, 'ترميم آمالگام', 1), (12, 'كشيدن', 1)",
        "INSERT INTO doctors (code, name, active) VALUES (1, 'دكتر احمدي', 1)",
        "INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, dandan1, dandan_top, dandan_but, canalt, Tozih, Sahmp, "
        "Dcode, Opr) VALUES "
        "(101, 1, 11, '03/05/10', '4', '<>4', '<>', '', 'جلسه دوم', 120000, 1, 5), "
        "(101, 1, 10, '03/05/01', '', '<>', '<>', '', '', 80000, 1, 5), "
        "(101, 1, 12, '03/06/02', '', '<>', '8<>', '2', '', 50000, 1, 6), "
        "(201, 2, 10, '03/07/01', '', '<>', '<>', '', 'اول', 90000, 1, 5)",
    };
    for (const QString &s : sql) db::exec(d, s);
}
}  // namespace

class TestRecordCard : public ClinicTest {
    Q_OBJECT

private slots:
    // Runs before every test function, so each starts on a freshly opened clinic holding both
    // patients; cleanup closes it afterwards.
    void init() { openClinic(addPatients); }
    void cleanup() { closeClinic(); }

    void findingsFromTheVisit() {
        // Codes are looked up in their tables: RADIO 1 gives the radiology name and ORJANS 1 the
        // emergency name, while LASEH 3 comes back as the text "3".
        const Findings a = findingsOfVisit(d, 101);
        QCOMPARE(a.radioKindName, QString("پانوراميك"));
        QCOMPARE(a.emergencyName, QString("درد شديد"));
        QCOMPARE(a.gumCode, QString("3"));
        QCOMPARE(a.prosthesis, QString());
        QCOMPARE(a.orthodontics, QString("نياز به ارتودنسي"));
        const Findings b = findingsOfVisit(d, 201);
        // Visit 201 has NULL RADIO and LASEH, which come back as empty strings.
        QCOMPARE(b.radioKindName, QString());
        QCOMPARE(b.gumCode, QString());
        QCOMPARE(b.prosthesis, QString("پروتز كامل فك بالا"));
    }

    // The whole visit: title band, history, findings, the events by date.
    void visitCard() {
        RecordCard card;
        // Tariffs on and the shared stamp; the three events of visit 101 and all its bands must
        // fit on one page.
        const print::Document doc = card.visit(d, 101, findingsOfVisit(d, 101), {true, kStamp});
        QCOMPARE(doc.pageCount(), 1);
        compareWithFile(print::toText(doc), "expected_card_visit.txt");
    }

    // The range print after a print of another patient: the range's events only, and
    // every label set for this patient (nothing left of the first).
    void rangeAfterAnotherPatient() {
        RecordCard card;
        // One card object for both prints: patient A's visit goes first with tariffs on, so every
        // label and the amount column hold A's data before B's range print with tariffs off.
        const QString first = print::toText(card.visit(d, 101, findingsOfVisit(d, 101), {true, kStamp}));
        const QString range =
            print::toText(card.range(d, 201, "03/07/01", "03/07/30", findingsOfVisit(d, 201), {false, kStamp}));
        compareWithFile(range, "expected_card_range.txt");
        // Each string could only come from the first print: A's name, insurer number, job,
        // history, radiology and emergency names, gum marks "##", orthodontics text, tooth lists,
        // fixed/removable captions, insurer name and A's event amount 120000.
        for (const char *left : {"علي", "رضايي", "5566778899", "معلم", "ديابت", "پانوراميك", "درد شديد", "##",
                                    "نياز به ارتودنسي", "1,2", "4,5", "ثابت:", "متحرك", "تامين اجتماعي", "120000"})
            QVERIFY2(!range.contains(QString::fromUtf8(left)), left);
        // Shows that "##" really was printed for A, so its absence from the range text means the
        // label was cleared.
        QVERIFY(first.contains("##"));
    }

    // The range takes the events from its start to its end date, both included.
    void rangeBounds_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("dates");
        // Visit 101's events fall on 03/05/01, 03/05/10 and 03/06/02; 03/05/01 to 03/05/10 keeps
        // the first two, and an end before the start keeps none while the title and patient line
        // still print.
        QTest::newRow("whole visit") << "03/01/01" << "03/12/29" << QStringList{"03/05/01", "03/05/10", "03/06/02"};
        QTest::newRow("both ends included") << "03/05/01" << "03/05/10" << QStringList{"03/05/01", "03/05/10"};
        QTest::newRow("one day") << "03/06/02" << "03/06/02" << QStringList{"03/06/02"};
        QTest::newRow("end before start: title only") << "03/06/01" << "03/05/01" << QStringList{};
    }
    void rangeBounds() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, dates);
        RecordCard card;
        const QString text = print::toText(card.range(d, 101, from, to, findingsOfVisit(d, 101), {true, kStamp}));
        const QStringList lines = eventLines(text);
        // The i-th event line must begin "i+1 | date |": lines are numbered from 1 in date order
        // within the window, whatever order the rows were inserted in.
        QCOMPARE(lines.size(), dates.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(QString("%1 | %2 |").arg(i + 1).arg(dates[i])), qPrintable(lines[i]));
        QVERIFY(text.contains("هوالشافي"));
        QVERIFY(text.contains("علي | رضايي"));
    }

    // The labels of the findings, set the same way by both prints.
    void findingLabels_data() {
        QTest::addColumn<QString>("gum");
        QTest::addColumn<QString>("prosthesis");
        QTest::addColumn<QString>("emergency");
        QTest::addColumn<QStringList>("labels");  // QRLabel16, 34, 63, 69, 17, 13
        // Gum codes 1 to 3 mark QRLabel16 (1), QRLabel34 (2) or both (3) with "##" and set the
        // fixed/removable captions; with code 4 or none all four stay empty and QRLabel17 shows
        // the prosthesis text. An emergency named "no" leaves QRLabel13 empty, other text is
        // shown.
        QTest::newRow("gum 1") << "1" << "" << "درد" << QStringList{"##", "", "ثابت:", "متحرك", "", "درد"};
        QTest::newRow("gum 2") << "2" << "" << "" << QStringList{"", "##", "ثابت:", "متحرك", "", ""};
        QTest::newRow("gum 3: both") << "3" << "" << "no" << QStringList{"##", "##", "ثابت:", "متحرك", "", ""};
        QTest::newRow("gum 4: none; prosthesis text") << "4" << "بريج" << "no" << QStringList{"", "", "", "", "بريج", ""};
        QTest::newRow("no gum code") << "" << "پل" << "درد" << QStringList{"", "", "", "", "پل", "درد"};
    }
    void findingLabels() {
        QFETCH(QString, gum);
        QFETCH(QString, prosthesis);
        QFETCH(QString, emergency);
        QFETCH(QStringList, labels);
        // Aggregate order as in the print of patient A below: emergency name, gum code, radiology
        // name, prosthesis, orthodontics text.
        const Findings f{emergency, gum, "no", prosthesis, "ارتو"};
        const QStringList names = {"QRLabel16", "QRLabel34", "QRLabel63", "QRLabel69", "QRLabel17", "QRLabel13"};
        // Both print kinds are checked, each on a new card that first prints patient A with gum
        // code 3, so every mark and caption is set before the second print; an expected empty
        // label proves that print cleared it.
        for (bool range : {false, true}) {
            RecordCard card;
            // Every label set first by a print of the other patient with other findings.
            card.visit(d, 101, {"درد شديد", "3", "پانوراميك", "", "قبلي"}, {true, kStamp});
            if (range) card.range(d, 201, "03/01/01", "03/12/29", f, {true, kStamp});
            else card.visit(d, 201, f, {true, kStamp});
            QStringList got;
            for (const QString &n : names) got << card.QuickRep1().label(n);
            QCOMPARE(got, labels);
            QCOMPARE(card.QuickRep1().label("QRLabel36"), QString());
            QCOMPARE(card.QuickRep1().label("QRLabel18"), QString("ارتو"));
            QCOMPARE(card.QuickRep1().label("QRLabel52"), QString());
            QCOMPARE(card.QuickRep1().label("Ldate"), kStamp.date);
            QCOMPARE(card.QuickRep1().label("QRLabel1"), QString("كلينيك دندانپزشكي"));
        }
    }

    // With the tariff setting off the amount column stays empty.
    void tariffColumn_data() {
        QTest::addColumn<bool>("tariffs");
        QTest::addColumn<QString>("line");
        // Visit 201's one event: its amount 90000 fills the ninth column with tariffs on; with
        // tariffs off only that column goes blank, the empty seventh column, 'اول' and operator 5
        // staying as they are.
        QTest::newRow("on") << true << "1 | 03/07/01 | <> | <> | جرمگيري | دكتر احمدي |  | اول | 90000 | 5";
        QTest::newRow("off") << false << "1 | 03/07/01 | <> | <> | جرمگيري | دكتر احمدي |  | اول |  | 5";
    }
    void tariffColumn() {
        QFETCH(bool, tariffs);
        QFETCH(QString, line);
        RecordCard card;
        QCOMPARE(eventLines(print::toText(card.visit(d, 201, findingsOfVisit(d, 201), {tariffs, kStamp}))),
                 QStringList{line});
    }

    // A visit without a row prints the card with empty patient fields.
    void unknownVisit() {
        RecordCard card;
        card.visit(d, 101, findingsOfVisit(d, 101), {true, kStamp});
        // Visit 999 has no d_register row and gets empty findings; printed on the card that just
        // printed patient A, it must show neither A's name nor any event line.
        const QString text = print::toText(card.visit(d, 999, {}, {true, kStamp}));
        QVERIFY(!text.contains("علي"));
        QVERIFY(eventLines(text).isEmpty());
    }
};

CLINIC_TEST_MAIN(TestRecordCard)
#include "tst_recordcard.moc"
