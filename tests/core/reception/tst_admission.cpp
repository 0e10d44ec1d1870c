// Admissions: numbering, the checks before a save, the rows written, repeat
// admissions, internal file numbers.
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/reception/admission.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

using namespace admission;

namespace {
// Builds one complete admission as reception would hand it to the save: the patient map goes to
// bimar, the reg map to register and the visit map to d_register, as the tests below read back.
// The name parameter lets a test save two different patients. The history codes 4 and 2 are the
// two items init inserts, so the save can write them.
Admission sample(const QString &name = "علي") {
    Admission a;
    a.patient = {{"name", name}, {"family", "رضايي"}, {"Father", "حسن"}, {"Dob", "1360"}, {"Phone", "0912"}};
    // etebar_date holds the unfilled date mask "    /  /  ". That is the same text
    // checksRunInOrder treats as a missing validity date.
    a.reg = {{"FROM_DATE", "03/05/07"}, {"L_DATE", "03/05/07"}, {"AGE", 43}, {"INS_CODE", 0},
             {"INS_NO", "0"}, {"InsNoTamin", "0"}, {"DCODE", 0}, {"P_OPID", 1}, {"etebar_date", "    /  /  "}};
    a.visit = {{"FROM_DATE", "03/05/07"}, {"L_date", "03/05/07"}, {"EKHTAR", "0"}, {"BEHDASHTI", -1},
               {"TARMIM1", "1,3,5"}, {"code_opr", 1}};
    // Given as 4 then 2 on purpose: firstAdmissionOfANewClinic reads them back ordered and expects
    // 2, 4.
    a.history = {4, 2};
    return a;
}
}  // namespace

// Each test opens a fresh clinic in init and closes it in cleanup. The file numbers (1, 101, …)
// the tests expect rely on starting from an empty database.
class TestAdmission : public ClinicTest {
    Q_OBJECT

    qint64 count(const QString &sql, const QVariantMap &p = {}) { return db::scalar(d, sql, p).toLongLong(); }
    // The entry date and time are fixed at "03/05/07" and "10:30", so tests can compare date_sabt,
    // time_sabt and s_time. pid and rid2 default to 0, which is what a New save is given, since it
    // picks its own numbers.
    Saved save(Mode m, const Admission &a, qint64 pid = 0, qint64 rid2 = 0) {
        return SaveAdmission(d, m, a, pid, rid2, "03/05/07", "10:30");
    }

private slots:
    // Runs before every test. The two history items exist so that sample's history {4, 2} names
    // real rows. historyItemByCode relies on code 4 being 'قلبي' and code 5 being absent.
    void init() {
        openClinic();
        // The medical-history items the admissions name.
        db::exec(d, "INSERT INTO d_savabegh_pezeshki (code, name, Active) VALUES (2, 'ديابت', 1), (4, 'قلبي', 1)");
    }
    void cleanup() { closeClinic(); }

    // A visit number is written as the file number padded to six digits, a dash, then the ordinal
    // padded to two. For example, file 123 visit 3 gives "000123-03". A seven-digit file is not
    // cut: 1234567 and 12 give "1234567-12".
    void visitNumberText_data() {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << qint64(1) << 1 << "000001-01";
        QTest::newRow("third visit") << qint64(123) << 3 << "000123-03";
        QTest::newRow("six digits, 99th") << qint64(999999) << 99 << "999999-99";
        QTest::newRow("seven digits") << qint64(1234567) << 12 << "1234567-12";
    }
    void visitNumberText() {
        QFETCH(qint64, pid);
        QFETCH(int, ordinal);
        QFETCH(QString, text);
        QCOMPARE(VisitNoText(pid, ordinal), text);
        // The one-argument form takes the combined number pid*100+ordinal and must give the same
        // text. For example, 123*100+3 = 12303 gives "000123-03". This combined form is why an
        // ordinal cannot pass 99.
        QCOMPARE(VisitNoText(pid * 100 + ordinal), text);
    }

    // Each row spoils some fields of an otherwise complete entry and expects only the first check
    // that fails. An empty message and focus means the entry passes. Rows with several faults fix
    // the order in which the checks run.
    void checksRunInOrder_data() {
        QTest::addColumn<QString>("change");  // which fields to spoil, "field=value;…"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Four faults at once (a nine-digit national code, no name, no family, page "00") yield
        // only the national-code message. So the insurance-number frame is checked before the
        // names, and its national-code length before its page.
        QTest::newRow("national code of 9, everything else missing")
            << "tamin=1;nationalCode=123456789;name=;family=;page=00" << "آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد" << "edtMeliCode";
        QTest::newRow("page 00") << "tamin=1;page=00" << "ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد" << "edtPageNo";
        QTest::newRow("booklet missing, page filled") << "tamin=1;booklet=" << "اطلاعات شماره بيمه را كامل وارد نماييد" << "edtInsNo";
        QTest::newRow("insurance number of 3") << "tamin=1;insNo=123" << "آيتم دوم مربوط به شماره بيمه بايد 4 رقم باشد" << "edtInsNo";
        QTest::newRow("booklet of 1") << "tamin=1;booklet=1" << "آيتم سوم مربوط به شماره دفترچه بايد دو رقم باشد" << "edtBookNo";
        QTest::newRow("page of 1") << "tamin=1;page=1" << "آيتم چهارم مربوط به شماره صفحه بايد دورقم باشد" << "edtPageNo";
        // Both name and family are emptied and the name's message is the one given, so name is
        // checked before family.
        QTest::newRow("name") << "name=;family=" << " نام وارد نشده است" << "name";
        QTest::newRow("family") << "family= " << " نام خانوادگي وارد نشده است" << "family";
        QTest::newRow("insurer") << "insurer=;nationalCode=" << " بيمه مشخص نشده است" << "c_bimeh";
        // Insurer 3 is a real insurer, so an empty national code is refused as a missing booklet
        // number. Compare insurer 0 further down, which needs neither.
        QTest::newRow("insured without number") << "insurer=3;nationalCode=" << " شماره دفتر  بيمه مشخص نشده است" << "daftar";
        QTest::newRow("insured without validity") << "insurer=3;validity=    /  /  " << "تاريخ اعتبار  بيمه مشخص نشده است" << "etebar_date";
        QTest::newRow("admission date") << "admission=  /  /  " << " تاريخ پذيرش مشخص نشده است" << "date_paziresh";
        QTest::newRow("examination date") << "examination=  /  /  " << " تاريخ معاينه مشخص نيست" << "date_moayeneh";
        // With insurer 0 the number and the validity date may both be empty.
        QTest::newRow("insurer 0 needs no number nor validity") << "insurer=0;nationalCode=;validity=    /  /  " << "" << "";
        QTest::newRow("complete social-security entry") << "tamin=1" << "" << "";
    }
    // Starts from an entry that passes every check: insurer 3, a ten-digit national code,
    // four-digit number, two-digit booklet and page, names, and dates. Only the fields the row's
    // change string names are altered.
    void checksRunInOrder() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        EntryTexts e;
        e.insurer = "3";
        e.nationalCode = "0012345678";
        e.insNo = "1234";
        e.booklet = "01";
        e.page = "02";
        e.name = "علي";
        e.family = "رضايي";
        e.validityDate = "1403/12/29";
        e.admissionDate = e.examinationDate = "03/05/07";
        // Each "key=value" pair sets one field. section('=', 1) keeps everything after the first
        // '=', so "name=" sets an empty text and "family= " sets a single space.
        for (const QString &pair : change.split(';', Qt::SkipEmptyParts)) {
            const QString k = pair.section('=', 0, 0), v = pair.section('=', 1);
            // Maps each key to the field it spoils. "tamin" is not in the map because it sets the
            // taminInsurer flag instead of a text.
            QMap<QString, QString *> fields{{"nationalCode", &e.nationalCode}, {"insNo", &e.insNo}, {"booklet", &e.booklet},
                                            {"page", &e.page}, {"name", &e.name}, {"family", &e.family},
                                            {"insurer", &e.insurer}, {"validity", &e.validityDate},
                                            {"admission", &e.admissionDate}, {"examination", &e.examinationDate}};
            if (k == "tamin") e.taminInsurer = v == "1";
            else *fields.value(k) = v;
        }
        const auto failure = checkBeforeSave(e);
        // An empty optional is compared as an empty message and focus, which is what the passing
        // rows expect.
        QCOMPARE(failure ? failure->message : QString(), message);
        QCOMPARE(failure ? failure->focus : QString(), focus);
        // The insurance-number frame's own checks are told apart by their kind.
        if (failure) QCOMPARE(failure->kind == CheckFailure::Kind::InsuranceNumber, focus.startsWith("edt"));
    }

    // The boxes of reception under their columns: numbers as integers, the
    // insurance number as stored for the insurer, an empty warning as "0".
    void admissionOfTheBoxes_data() {
        // insurer is the insurer's code as typed, and tamin lists the codes treated as social
        // security. healthIndex is the chosen health centre (-1 for none). The expected columns
        // give the InsNoTamin and INS_NO written, plus EKHTAR and BEHDASHTI.
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QStringList>("tamin");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("healthIndex");
        QTest::addColumn<QVariant>("insNoTamin");  // invalid: not written
        QTest::addColumn<QVariant>("insNo");
        QTest::addColumn<QString>("ekhtar");
        QTest::addColumn<int>("behdashti");
        // Insurer 5 is in the social-security list, so InsNoTamin joins the four boxes with dashes
        // and INS_NO runs them together without dashes. The warning " 3 " is trimmed to "3".
        // Health index 0 becomes BEHDASHTI 1.
        QTest::newRow("social security") << "5" << QStringList{"5"} << " 3 " << 0 << QVariant("0012345678-1234-01-02")
                                         << QVariant("001234567812340102") << "3" << 1;
        // Insurer 7 is not social security, so only the national-code box is stored, in both
        // columns. An empty warning is stored as "0". Index 2 becomes 3: going by the three rows,
        // the stored value is the index plus one.
        QTest::newRow("other insurer") << "7" << QStringList{"5"} << "" << 2 << QVariant("0012345678")
                                       << QVariant("0012345678") << "0" << 3;
        // No health centre (-1) is stored as -1, not shifted. An empty social-security list makes
        // every insurer an ordinary one.
        QTest::newRow("no health centre chosen") << "7" << QStringList{} << "4" << -1 << QVariant("0012345678")
                                                 << QVariant("0012345678") << "4" << -1;
    }
    // Fills every box and checks where each lands. The admission date becomes FROM_DATE and the
    // examination date L_DATE. The operator code feeds both P_OPID and code_opr. An empty doctor
    // becomes DCODE 0.
    void admissionOfTheBoxes() {
        QFETCH(QString, insurer);
        QFETCH(QStringList, tamin);
        QFETCH(QString, warning);
        QFETCH(int, healthIndex);
        QFETCH(QVariant, insNoTamin);
        QFETCH(QVariant, insNo);
        QFETCH(QString, ekhtar);
        QFETCH(int, behdashti);
        AdmissionTexts t;
        t.name = "علي";
        t.father = "حسن";
        t.admissionDate = "03/05/07";
        t.examinationDate = "03/05/08";
        t.age = " 30 ";
        t.insurer = insurer;
        t.doctor = "";
        t.operatorCode = "2";
        t.insNo = {"0012345678", "1234", "01", "02"};
        t.taminCodes = tamin;
        t.warning = warning;
        t.cause = "6";
        t.healthIndex = healthIndex;
        t.fillings = {"1", "", "3", ""};
        t.history = {4, 2};
        const Admission a = admissionOf(t);
        QCOMPARE(a.patient.value("name"), QVariant("علي"));
        QCOMPARE(a.patient.value("Father"), QVariant("حسن"));
        // The age box " 30 " is read with its spaces trimmed.
        QCOMPARE(a.reg.value("AGE"), QVariant(qint64(30)));
        // INS_CODE is the insurer box read as a number.
        QCOMPARE(a.reg.value("INS_CODE"), QVariant(insurer.toLongLong()));
        QCOMPARE(a.reg.value("DCODE"), QVariant(0));
        QCOMPARE(a.reg.value("P_OPID"), QVariant(qint64(2)));
        QCOMPARE(a.reg.value("FROM_DATE"), QVariant("03/05/07"));
        QCOMPARE(a.reg.value("L_DATE"), QVariant("03/05/08"));
        QCOMPARE(a.reg.value("InsNoTamin"), insNoTamin);
        QCOMPARE(a.reg.value("INS_NO"), insNo);
        QCOMPARE(a.visit.value("EKHTAR"), QVariant(ekhtar));
        QCOMPARE(a.visit.value("BEHDASHTI"), QVariant(behdashti));
        QCOMPARE(a.visit.value("C_ELAT"), QVariant(qint64(6)));
        QCOMPARE(a.visit.value("code_opr"), QVariant(qint64(2)));
        // fillings are the four TARMIM boxes in order: "3" in the third box lands in TARMIM3. The
        // empty second box is stored as an empty text, not left out.
        QCOMPARE(a.visit.value("TARMIM3"), QVariant("3"));
        QCOMPARE(a.visit.value("TARMIM2"), QVariant(""));
        QCOMPARE(a.history, (QList<int>{4, 2}));
    }

    // Without a national code only the uninsured "0" is written; a number box that
    // holds no number is refused before anything is written.
    void admissionOfIncompleteBoxes() {
        // Without a national code, insurer "0" still writes InsNoTamin "0", while insurer 7 writes
        // no InsNoTamin key at all. An age that is not a whole number throws db::Error.
        // admissionOf is given no connection, so nothing can have been written.
        AdmissionTexts t;
        t.insurer = "0";
        QCOMPARE(admissionOf(t).reg.value("InsNoTamin"), QVariant("0"));
        t.insurer = "7";
        QVERIFY(!admissionOf(t).reg.contains("InsNoTamin"));
        t.age = "3x";
        QVERIFY_THROWS_EXCEPTION(db::Error, admissionOf(t));
    }

    // The medical warning's name by its code, on both databases.
    void warningName() {
        // Code 8 is inactive yet its name is still returned, so the lookup does not filter on
        // Active. Code 9 has no row and gives an invalid QVariant.
        db::exec(d, "INSERT INTO d_ekhtar (code, name, Active) VALUES (3, 'حساسيت', 1), (8, 'قديمي', 0)");
        QCOMPARE(admission::warningName(d, 3).toString(), QString("حساسيت"));
        QCOMPARE(admission::warningName(d, 8).toString(), QString("قديمي"));
        QVERIFY(!admission::warningName(d, 9).isValid());
    }

    // In an empty clinic the first file number is 1, and ts_s.tserial holds 1 afterwards. The
    // first visit is 1*100+1 = 101, and Paznum, the file's visit count, is 1. The admission row
    // has RID = PID = 1, is not discharged (TARKHIS 0), and is of kind 1.
    void firstAdmissionOfANewClinic() {
        const Saved s = save(Mode::New, sample());
        QCOMPARE(s.pid, 1);
        QCOMPARE(s.rid2, 101);
        QCOMPARE(count("SELECT tserial FROM ts_s"), 1);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 1"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM register WHERE RID = 1 AND PID = 1 AND TARKHIS = 0 AND bimar_kind = 1"), 1);
        QCOMPARE(db::scalar(d, "SELECT TARMIM1 FROM d_register WHERE RID2 = 101").toString(), QString("1,3,5"));
        // s_time is the time the save was given, not the current time.
        QCOMPARE(db::scalar(d, "SELECT s_time FROM d_register WHERE RID2 = 101").toString(), QString("10:30"));
        QSqlQuery q = db::exec(d, "SELECT c_savabegh FROM d_savabegh_reg WHERE rid = 101 ORDER BY c_savabegh");
        QList<int> codes;
        while (q.next()) codes << q.value(0).toInt();
        QCOMPARE(codes, (QList<int>{2, 4}));
        // No history: no rows.
        Admission none = sample("b");
        none.history.clear();
        const Saved s2 = save(Mode::New, none);
        QCOMPARE(s2.rid2, 201);
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg WHERE rid = 201"), 0);
    }

    // Paznum is set to 2 and the admission marked discharged, so the next ordinal is Paznum+1 = 3
    // even though the only visit is 1. The repeat visit is 1*100+3 = 103 and Paznum becomes 3. A
    // second register row with the same RID is added.
    void repeatAdmission() {
        const Saved first = save(Mode::New, sample());
        db::exec(d, "UPDATE bimar SET Paznum = 2 WHERE pid_s = :p", {{"p", first.pid}});
        db::exec(d, "UPDATE register SET TARKHIS = 1");
        QVERIFY(isDischarged(d, first.pid));
        QCOMPARE(nextOrdinal(d, first.pid), 3);
        Admission again = sample();
        again.reg["L_DATE"] = again.visit["L_date"] = "03/08/01";
        // Renew is given the file number only; the save chooses the visit number.
        const Saved s = save(Mode::Renew, again, first.pid);
        QCOMPARE(s.rid2, first.pid * 100 + 3);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = :p", {{"p", first.pid}}), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM register WHERE RID = :p", {{"p", first.pid}}), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = :r", {{"r", s.rid2}}), 1);
        QVERIFY(!isDischarged(d, first.pid));
        // Each visit maps to its own admission row: the new visit to the latest register row and
        // the first visit to the earliest.
        QCOMPARE(admissionRowOfVisit(d, s.rid2), count("SELECT MAX(row) FROM register"));
        QCOMPARE(admissionRowOfVisit(d, first.rid2), count("SELECT MIN(row) FROM register"));
    }

    // A file whose count was not kept (NULL, 0) or lags behind its visits (a first
    // visit given at the cash desk, data from elsewhere) is re-admitted past the
    // highest visit it has.
    void repeatAdmissionPastExistingVisits_data() {
        // The next ordinal is one past the larger of Paznum (NULL taken as 0) and the file's
        // highest visit ordinal. For example, count 1 with visits 01 and 03 gives max(1, 3)+1 = 4,
        // and count 5 with visit 01 gives 6. A NULL count with no visits gives 1.
        QTest::addColumn<QVariant>("paznum");
        QTest::addColumn<QList<int>>("visits");
        QTest::addColumn<int>("ordinal");
        QTest::newRow("count NULL, visit 01") << QVariant(QMetaType(QMetaType::Int)) << QList<int>{1} << 2;
        QTest::newRow("count 0, visit 01") << QVariant(0) << QList<int>{1} << 2;
        QTest::newRow("count 1, visits 01 and 03") << QVariant(1) << QList<int>{1, 3} << 4;
        QTest::newRow("count ahead of the visits") << QVariant(5) << QList<int>{1} << 6;
        QTest::newRow("no visit at all") << QVariant(QMetaType(QMetaType::Int)) << QList<int>{} << 1;
    }
    void repeatAdmissionPastExistingVisits() {
        QFETCH(QVariant, paznum);
        QFETCH(QList<int>, visits);
        QFETCH(int, ordinal);
        // The row's Paznum is bound straight from the data, so the NULL rows store SQL NULL.
        db::exec(d, "INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (7, 'a', 'b', :n)", {{"n", paznum}});
        db::exec(d, "INSERT INTO register (RID, PID, bimar_kind, TARKHIS) VALUES (7, 7, 1, 1)");
        // Visit ordinals become RID2 values of file 7: 1 gives 701, 3 gives 703.
        for (int v : visits) db::exec(d, "INSERT INTO d_register (RID, PID, RID2) VALUES (7, 7, :r)", {{"r", 700 + v}});
        // A neighbouring file's visits do not count.
        db::exec(d, "INSERT INTO d_register (RID, PID, RID2) VALUES (8, 8, 809)");
        QCOMPARE(nextOrdinal(d, 7), ordinal);
        // The saved visit number and the new Paznum both follow the ordinal computed above, so
        // Paznum catches up with the visits.
        const Saved s = save(Mode::Renew, sample(), 7);
        QCOMPARE(s.rid2, 700 + ordinal);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 7"), ordinal);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = :r", {{"r", s.rid2}}), 1);
    }

    // Every mode stamps the admission with its kind and the time of the entry.
    void everySaveStampsTheAdmission_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("new") << int(Mode::New);
        QTest::newRow("edit") << int(Mode::Edit);
        QTest::newRow("from the cash desk") << int(Mode::FromCash);
    }
    // Each mode starts from a register row whose kind or stamp is wrong. The edit case first saves
    // on "03/01/01" at "08:00" and then clears bimar_kind. The cash-desk case has a register row
    // with no kind and no stamp. Either way the save must set kind 1 and the save's date and time.
    void everySaveStampsTheAdmission() {
        QFETCH(int, mode);
        qint64 pid = 0, rid2 = 0;
        if (Mode(mode) == Mode::Edit) {
            const Saved s = SaveAdmission(d, Mode::New, sample(), 0, 0, "03/01/01", "08:00");
            pid = s.pid;
            rid2 = s.rid2;
            db::exec(d, "UPDATE register SET bimar_kind = NULL");
        } else if (Mode(mode) == Mode::FromCash) {
            pid = 7;
            db::exec(d, "INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (7, 'a', 'b', 1)");
            db::exec(d, "INSERT INTO register (RID, PID, TARKHIS) VALUES (7, 7, 0)");
        }
        save(Mode(mode), sample(), pid, rid2);
        // Every case has exactly one register row, so the first row read is the stamped admission.
        QSqlQuery q = db::exec(d, "SELECT bimar_kind, date_sabt, time_sabt FROM register");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QString("03/05/07"));
        QCOMPARE(q.value(2).toString(), QString("10:30"));
    }

    // Texts as wide as their columns (the widths the forms cap their boxes at) are
    // stored whole on both databases.
    void textsAsWideAsTheirColumnsAreSaved() {
        // Makes a text exactly as long as the column's width in characters. Arabic letters are
        // used so the width counts characters, not bytes.
        auto wide = [](const char *table, const char *column, QChar c) {
            return QString(schema::maxChars(table, column), c);
        };
        Admission a = sample();
        a.patient["name"] = wide("bimar", "name", QChar(0x0628));
        a.patient["family"] = wide("bimar", "family", QChar(0x067E));
        a.patient["Father"] = wide("bimar", "Father", QChar(0x062A));
        a.patient["Job"] = wide("bimar", "Job", QChar(0x062C));
        a.reg["INS_NO"] = wide("register", "INS_NO", '1');
        a.reg["InsNoTamin"] = wide("register", "INS_NO", '1');
        a.visit["semat"] = wide("d_register", "semat", QChar(0x0633));
        a.visit["moaref"] = wide("d_register", "moaref", QChar(0x0645));
        a.visit["tozih"] = wide("d_register", "tozih", QChar(0x062F));
        const Saved s = save(Mode::New, a);
        QCOMPARE(db::scalar(d, "SELECT family FROM bimar WHERE pid_s = :p", {{"p", s.pid}}).toString(),
                 a.patient["family"].toString());
        QCOMPARE(db::scalar(d, "SELECT INS_NO FROM register").toString(), a.reg["INS_NO"].toString());
        QCOMPARE(db::scalar(d, "SELECT semat FROM d_register").toString(), a.visit["semat"].toString());
        // These sizes prove the widths are not 0. A width of 0 would make the texts empty and the
        // comparisons above pass trivially.
        QCOMPARE(a.patient["family"].toString().size(), 25);
        QCOMPARE(a.reg["INS_NO"].toString().size(), 30);
    }

    // The widths come from the schema description; a name it does not know is refused.
    void columnWidths_data() {
        // Table and column names match regardless of case. Integer, numeric(18,0) and real columns
        // get the digit counts of the named constants. A long text column reports width 0.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        QTest::newRow("text") << "bimar" << "family" << 25;
        QTest::newRow("case of the names ignored") << "BIMAR" << "JOB" << 50;
        QTest::newRow("date text") << "register" << "L_DATE" << 10;
        QTest::newRow("int") << "register" << "AGE" << schema::kIntegerDigits;
        QTest::newRow("numeric(18,0)") << "register" << "INS_CODE" << schema::kBigIntDigits;
        QTest::newRow("real: the digits it holds exactly") << "d_Events" << "darsad" << schema::kRealDigits;
        QTest::newRow("long text: no width") << "sub_g" << "matn" << 0;
    }
    void columnWidths() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, width);
        QCOMPARE(schema::maxChars(table, column), width);
    }
    // A column the description does not list throws std::invalid_argument; it is not given a width
    // of 0.
    void unknownColumnHasNoWidth() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, schema::maxChars("bimar", "nickname"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, schema::maxChars("vlab_organ", "code"));
    }

    // Paznum 99 would make the next ordinal 100, which the two-digit visit number cannot hold. The
    // repeat admission throws VisitsExhausted, leaving Paznum at 99 and adding no register row.
    void ninetyNineVisitsAreTheLimit() {
        const Saved first = save(Mode::New, sample());
        db::exec(d, "UPDATE bimar SET Paznum = 99");
        const qint64 registers = count("SELECT COUNT(*) FROM register");
        QVERIFY_THROWS_EXCEPTION(VisitsExhausted, save(Mode::Renew, sample(), first.pid));
        QCOMPARE(count("SELECT Paznum FROM bimar"), 99);
        QCOMPARE(count("SELECT COUNT(*) FROM register"), registers);
    }

    // A repeat admission of a file whose patient another workstation deleted meanwhile:
    // the program's own "no longer exists" text, and nothing written.
    void repeatAdmissionOfADeletedPatientSaysItIsGone() {
        // The patient row is deleted between the first save and the repeat. The save throws
        // RowGone carrying db::kRowGoneText as its text, and neither register nor d_register gains
        // a row.
        const Saved first = save(Mode::New, sample());
        db::exec(d, "DELETE FROM bimar WHERE pid_s = :p", {{"p", first.pid}});
        const qint64 registers = count("SELECT COUNT(*) FROM register");
        const qint64 visits = count("SELECT COUNT(*) FROM d_register");
        try {
            save(Mode::Renew, sample(), first.pid);
            QFAIL("the repeat admission was saved");
        } catch (const db::RowGone &e) {
            QCOMPARE(QString::fromStdString(e.what()), db::kRowGoneText);
        }
        QCOMPARE(count("SELECT COUNT(*) FROM register"), registers);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register"), visits);
    }

    // An edit keeps the visit number, rewrites the patient's name and leaves Paznum at 1. It puts
    // the admission back under treatment (TARKHIS 0) without adding an admission row. An empty
    // history deletes the two items the first save wrote.
    void editReplacesHistoryAndReopensTreatment() {
        const Saved s = save(Mode::New, sample());
        db::exec(d, "UPDATE register SET TARKHIS = 1");
        Admission changed = sample("حسين");
        changed.history.clear();
        changed.visit["TARMIM1"] = "2";
        const Saved e = save(Mode::Edit, changed, s.pid, s.rid2);
        QCOMPARE(e.rid2, s.rid2);
        QCOMPARE(db::scalar(d, "SELECT name FROM bimar").toString(), QString("حسين"));
        QCOMPARE(count("SELECT Paznum FROM bimar"), 1);
        QCOMPARE(count("SELECT TARKHIS FROM register"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM register"), 1);
        QCOMPARE(db::scalar(d, "SELECT TARMIM1 FROM d_register").toString(), QString("2"));
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg"), 0);
    }

    // The known file 7 has Paznum 2 and one discharged admission. A save from the cash desk gives
    // visit 701, ordinal 1, not Paznum+1. It leaves Paznum at 2, reuses the existing register row
    // and clears its TARKHIS.
    void firstVisitOfAKnownPatient() {
        db::exec(d, "INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (7, 'a', 'b', 2)");
        db::exec(d, "INSERT INTO register (RID, PID, bimar_kind, TARKHIS) VALUES (7, 7, 1, 1)");
        const Saved s = save(Mode::FromCash, sample(), 7);
        QCOMPARE(s.rid2, 701);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 7"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM register WHERE RID = 7"), 1);
        QCOMPARE(count("SELECT TARKHIS FROM register WHERE RID = 7"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 701"), 1);
    }

    void failedSaveLeavesNoRowAndNoNumber() {
        // A visit row brought in holds file number 1; a history item given twice breaks
        // this index at the save's last rows.
        db::exec(d, "INSERT INTO d_register (RID, RID2) VALUES (1, 101)");
        // The unique index makes the second history code 4 fail, after the patient, admission and
        // visit rows were already sent.
        db::exec(d, "CREATE UNIQUE INDEX t_once ON d_savabegh_reg (rid, c_savabegh)");
        Admission twice = sample();
        twice.history = {4, 4};
        QVERIFY_THROWS_EXCEPTION(db::Error, save(Mode::New, twice));
        // After the failure the counter and every table are back to empty, so all the save's
        // writes, the file number included, are undone together.
        QCOMPARE(count("SELECT tserial FROM ts_s"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM register"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg"), 0);
        // The next save takes the first number no row holds.
        QCOMPARE(save(Mode::New, sample()).pid, 2);
        QCOMPARE(count("SELECT tserial FROM ts_s"), 2);
    }

    // A map key that is no known column is refused with db::Error before any patient row is
    // written. This holds even when the key carries SQL text.
    void unknownColumnsAreRefused() {
        Admission a = sample();
        a.patient.insert("pid_s = 0; DROP TABLE bimar; --", 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, save(Mode::New, a));
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
    }

    // The first call gives the visit internal number 1, storing it in ts_s.tserial_temp and in the
    // visit's Rid_Temp. A second call for the same visit returns an empty optional and does not
    // advance the counter.
    void internalFileNumberOnce() {
        const Saved s = save(Mode::New, sample());
        QCOMPARE(giveInternalNumber(d, s.rid2), std::optional<qint64>(1));
        QCOMPARE(giveInternalNumber(d, s.rid2), std::optional<qint64>());
        QCOMPARE(count("SELECT tserial_temp FROM ts_s"), 1);
        QCOMPARE(count("SELECT Rid_Temp FROM d_register WHERE RID2 = :r", {{"r", s.rid2}}), 1);
    }

    // The admission runs from "03/05/07" and was finished on "03/06/01". Continuing on "03/01/01",
    // before the admission's date, is refused and leaves it discharged. Continuing on "03/05/07"
    // reopens it and clears T_OPID and TO_DATE.
    void continueAFinishedTreatment() {
        const Saved s = save(Mode::New, sample());
        db::exec(d, "UPDATE register SET TARKHIS = 1, TO_DATE = '03/06/01', T_OPID = 4");
        QVERIFY(!continueTreatment(d, s.pid, "03/01/01"));
        QCOMPARE(count("SELECT TARKHIS FROM register"), 1);
        QVERIFY(continueTreatment(d, s.pid, "03/05/07"));
        QCOMPARE(count("SELECT TARKHIS FROM register"), 0);
        QCOMPARE(count("SELECT T_OPID FROM register"), 0);
        QCOMPARE(db::scalar(d, "SELECT TO_DATE FROM register").toString(), QString());
    }

    // A code with a row gives its name; a code with none gives an empty optional.
    void historyItemByCode() {
        const auto item = historyItem(d, 4);
        QVERIFY(item.has_value());
        QCOMPARE(item->name, QString("قلبي"));
        QVERIFY(!historyItem(d, 5).has_value());
    }

    // An edit checks the codes it changes: a doctor code that names no row is
    // refused with nothing written, while one stored earlier that names no row any
    // more stays and does not stop an edit of something else.
    void anEditChecksTheCodesItChanges() {
        // The last SaveAdmission argument is the admission as it was read before the edit. Doctor
        // 55 is deleted after the first save. Editing only the age with DCODE still 55, as read,
        // succeeds.
        db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (55, 'پنجاه و پنجم', 1)");
        Admission a = sample();
        a.reg["DCODE"] = 55;
        const Saved s = save(Mode::New, a);
        db::exec(d, "DELETE FROM doctors WHERE code = 55");
        Admission older = a;
        older.reg["AGE"] = 45;
        SaveAdmission(d, Mode::Edit, older, s.pid, s.rid2, "03/05/08", "11:00", a);
        QCOMPARE(count("SELECT AGE FROM register"), 45);
        QCOMPARE(count("SELECT DCODE FROM register"), 55);

        // Changing DCODE to 56, which names no doctor row, throws UnknownCode naming the DCODE
        // column. None of the edit is written: age, doctor, stamp date and the cause C_ELAT all
        // keep their old values.
        Admission changed = older;
        changed.reg["DCODE"] = 56;
        changed.reg["AGE"] = 46;
        changed.visit["C_ELAT"] = 3;
        try {
            SaveAdmission(d, Mode::Edit, changed, s.pid, s.rid2, "03/05/09", "12:00", older);
            QFAIL("a doctor that names no row was written");
        } catch (const references::UnknownCode &e) {
            QCOMPARE(e.column, QString("DCODE"));
        }
        QCOMPARE(count("SELECT AGE FROM register"), 45);
        QCOMPARE(count("SELECT DCODE FROM register"), 55);
        QCOMPARE(count("SELECT COUNT(*) FROM register WHERE date_sabt = '03/05/09'"), 0);
        // COALESCE turns a NULL C_ELAT into 0, so the check holds whether the column was never set
        // or set to 0.
        QCOMPARE(count("SELECT COALESCE(C_ELAT, 0) FROM d_register"), 0);
    }

    // An edit leaves the admission under treatment ("not discharged") and stamps when it
    // was saved: each as the edit read it. A discharge or another save of the admission
    // after the edit read it refuses the edit, nothing written; "not discharged" the
    // admission holds already is not written again; a discharged admission read so is
    // put back under treatment.
    void anEditChecksTheAdmissionsRuledColumnsAsRead_data() {
        // meanwhile is SQL run after the read and before the edit. dischargedAtRead marks the
        // admission as discharged before the read. refused means the edit must throw RowChanged
        // and write nothing.
        QTest::addColumn<QString>("meanwhile");  // what another workstation does after the read
        QTest::addColumn<bool>("dischargedAtRead");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing") << "" << false << false;
        QTest::newRow("a discharge") << "UPDATE register SET TARKHIS = 1, TO_DATE = '03/05/09', TO_HOUR = '10:00', T_OPID = 1" << false << true;
        QTest::newRow("another save's stamp") << "UPDATE register SET date_sabt = '03/05/09', time_sabt = '09:00'" << false << true;
        QTest::newRow("the visit's stamp") << "UPDATE d_register SET s_date = '03/05/09', s_time = '09:00'" << false << true;
        // moaref is not a checked column, so changing it does not refuse the edit. The changed
        // admission names no moaref, and the other workstation's value is expected to survive.
        QTest::newRow("the referrer, another column") << "UPDATE d_register SET moaref = 'ز'" << false << false;
        QTest::newRow("discharged at the read") << "" << true << false;
        // The read saw the admission discharged. Setting it back under treatment meanwhile changes
        // that checked column, so the edit is refused.
        QTest::newRow("discharged at the read, under treatment again meanwhile") << "UPDATE register SET TARKHIS = 0" << true << true;
    }
    void anEditChecksTheAdmissionsRuledColumnsAsRead() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, dischargedAtRead);
        QFETCH(bool, refused);
        const Admission a = sample();
        const Saved s = save(Mode::New, a);
        if (dischargedAtRead) db::exec(d, "UPDATE register SET TARKHIS = 1, TO_DATE = '03/05/08', TO_HOUR = '10:00', T_OPID = 1");
        // Pairs the admission the edit starts from with the columns stored at this moment. Any
        // change made after this read is what the save compares against.
        const edited::Loaded<Admission> loaded(a, storedAdmission(d, s.pid, s.rid2));
        if (!meanwhile.isEmpty()) db::exec(d, meanwhile);
        // Collects every value of the three tables in query order. Equal lists before and after a
        // refused edit show that nothing at all was written.
        const auto everything = [this] {
            QStringList rows;
            for (const char *t : {"bimar", "register", "d_register"}) {
                QSqlQuery q = db::exec(d, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
                while (q.next())
                    for (int i = 0; i < q.record().count(); ++i) rows << q.value(i).toString();
            }
            return rows;
        };
        const QStringList before = everything();
        Admission changed = a;
        changed.visit["tozih"] = "يادداشت";
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(db::RowChanged,
                                     SaveAdmission(d, Mode::Edit, changed, s.pid, s.rid2, "03/05/10", "11:00", loaded));
            QCOMPARE(everything(), before);
            return;
        }
        SaveAdmission(d, Mode::Edit, changed, s.pid, s.rid2, "03/05/10", "11:00", loaded);
        QCOMPARE(db::scalar(d, "SELECT tozih FROM d_register").toString(), QString("يادداشت"));
        // A successful edit leaves TARKHIS 0 and stamps date_sabt with the edit's own date,
        // including when the admission was discharged at the read.
        QCOMPARE(count("SELECT TARKHIS FROM register"), 0);
        QCOMPARE(db::scalar(d, "SELECT date_sabt FROM register").toString(), QString("03/05/10"));
        if (meanwhile.contains("moaref")) QCOMPARE(db::scalar(d, "SELECT moaref FROM d_register").toString(), QString("ز"));
    }

    // A patient saved with insurer 5 and social-security number "0012345678-1234-01-02" is found
    // by the full number. With the social-security flag set, the national code alone also finds it
    // as a prefix. Without the flag, or under insurer 6, the patient is not found.
    void knownPatientsByInsuranceNumber() {
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (5, 'تامين اجتماعي', 1)");
        Admission a = sample();
        a.reg["INS_CODE"] = 5;
        a.reg["InsNoTamin"] = "0012345678-1234-01-02";
        save(Mode::New, a);
        QCOMPARE(findKnownPatients(d, "0012345678-1234-01-02", 5, true).size(), 1);
        QCOMPARE(findKnownPatients(d, "0012345678", 5, true).size(), 1);   // by the national code
        QCOMPARE(findKnownPatients(d, "0012345678", 5, false).size(), 0);  // only social security looks by prefix
        QCOMPARE(findKnownPatients(d, "0012345678-1234-01-02", 6, true).size(), 0);
    }

    // "0" is what an admission without a number stores; it names no patient, however
    // many uninsured (or numberless) admissions carry it. A real number still does.
    void placeholderNumberNamesNoPatient_data() {
        // Two admissions of two patients share the same number. found is how many patients the
        // search gives back: 0 for the placeholder "0" and for an empty number, 2 when the number
        // is real.
        QTest::addColumn<QString>("stored");  // InsNoTamin of two admissions
        QTest::addColumn<int>("insurer");
        QTest::addColumn<bool>("tamin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("uninsured, 0") << "0" << 0 << false << "0" << 0;
        // The typed " 0 " is trimmed and still treated as the placeholder.
        QTest::newRow("uninsured, 0 with spaces") << "0" << 0 << false << " 0 " << 0;
        QTest::newRow("uninsured, empty") << "" << 0 << false << "" << 0;
        QTest::newRow("social security, 0") << "0" << 5 << true << "0" << 0;
        QTest::newRow("other insurer, 0") << "0" << 7 << false << "0" << 0;
        QTest::newRow("uninsured with a number") << "12345" << 0 << false << "12345" << 2;
        // "00" is not the placeholder, so it is an ordinary number and both patients match.
        QTest::newRow("a number of zeros is a number") << "00" << 0 << false << "00" << 2;
    }
    void placeholderNumberNamesNoPatient() {
        QFETCH(QString, stored);
        QFETCH(int, insurer);
        QFETCH(bool, tamin);
        QFETCH(QString, typed);
        QFETCH(int, found);
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (5, 'تامين اجتماعي', 1), (7, 'ايران', 1)");
        for (const QString &name : {QString("علي"), QString("مريم")}) {
            Admission a = sample(name);
            a.reg["INS_CODE"] = insurer;
            a.reg["InsNoTamin"] = stored;
            a.reg["INS_NO"] = stored;
            save(Mode::New, a);
        }
        QCOMPARE(findKnownPatients(d, typed, insurer, tamin).size(), found);
    }

    // The first admission's age is changed to 40 and the repeat admission saved with 44.
    // loadPatient takes the age from the admission of the named visit. Given the bare file number
    // instead of a visit, it takes the latest admission.
    void loadShowsTheAdmissionOfTheVisit() {
        // File 1: visit 101 examined 03/05/07, then a repeat admission examined 03/06/01.
        const Saved first = save(Mode::New, sample());
        db::exec(d, "UPDATE register SET TARKHIS = 1, AGE = 40");
        Admission again = sample();
        again.reg["L_DATE"] = "03/06/01";
        again.visit["L_date"] = "03/06/01";
        again.reg["AGE"] = 44;
        const Saved second = save(Mode::Renew, again, first.pid);
        QCOMPARE(loadPatient(d, first.pid, first.rid2, true)->value("age").toInt(), 40);
        QCOMPARE(loadPatient(d, first.pid, second.rid2, true)->value("age").toInt(), 44);
        QCOMPARE(loadPatient(d, first.pid, first.pid, true)->value("age").toInt(), 44);  // no visit named: the latest
        const auto visit = loadVisit(d, second.rid2);
        QVERIFY(visit);
        QCOMPARE(visit->value("tarmim1").toString(), QString("1,3,5"));
        // Visit 103 was never saved, so loading it gives nothing.
        QVERIFY(!loadVisit(d, first.pid * 100 + 3));
        const QList<HistoryItem> h = loadHistory(d, second.rid2);
        QCOMPARE(h.size(), 2);
        // The two history items may come back in either order. The codes are therefore checked by
        // their sum, 4 + 2 = 6, and the name by either position.
        QCOMPARE(h[0].code + h[1].code, 6);
        QVERIFY(h[0].name == "قلبي" || h[1].name == "قلبي");

        // With every admission set to kind 2, a load with the last flag true finds nothing. With
        // the flag false the patient is still found.
        db::exec(d, "UPDATE register SET bimar_kind = 2");
        QVERIFY(!loadPatient(d, first.pid, first.rid2, true));
        QVERIFY(loadPatient(d, first.pid, first.rid2, false));
    }

    // The current year is 1403 and age is 1403 minus the birth year: 1270 gives 133. The year 1269
    // (134) is refused, so the oldest accepted age is 133. A year after the current one is
    // refused, and text that is not a number gives no age.
    void ageAndBirthYear_data() {
        QTest::addColumn<QString>("birthYear");
        QTest::addColumn<int>("age");  // -1: refused
        QTest::newRow("1270 accepted") << "1270" << 133;
        QTest::newRow("1269 refused") << "1269" << -1;
        QTest::newRow("next year refused") << "1404" << -1;
        QTest::newRow("this year") << "1403" << 0;
        QTest::newRow("not a number") << "13a0" << -1;
    }
    void ageAndBirthYear() {
        QFETCH(QString, birthYear);
        QFETCH(int, age);
        const std::optional<int> got = ageOfBirthYear(1403, birthYear);
        QCOMPARE(got.value_or(-1), age);
        // birthYearOfAge is the inverse: age 43 gives 1403 - 43 = 1360, and age 0 gives the
        // current year. Text that is not a number gives an empty optional.
        QCOMPARE(birthYearOfAge(1403, "0").value(), 1403);
        QCOMPARE(birthYearOfAge(1403, "43").value(), 1360);
        QVERIFY(!birthYearOfAge(1403, "x"));
    }
};

CLINIC_TEST_MAIN(TestAdmission)
#include "tst_admission.moc"
