// The data module: connecting from "ci.cnf", the settings row, the server's date
// and time, the shared queries.
#include "core/shell/mastdata.h"
#include "testdb.h"
#include "testmain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ctime>

namespace {
// Writes text as UTF-8 into ci.cnf in folder, truncating any earlier file.
void writeCnf(const QString &folder, const QString &text) {
    QFile f(folder + "/ci.cnf");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}
}  // namespace

class TestMastdata : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Messages passed to errorBox, kept so a test can assert that none, or exactly one, was shown.
    QStringList errors;
    // Created in connectFresh and deleted in cleanup, so each test starts with a new module on a
    // new database.
    Tmastdata *m = nullptr;

    void connectFresh() {
        t = std::make_unique<TestDatabase>();
        // The configuration line comes from the test database, so the module connects to the same
        // database t holds, embedded or server.
        writeCnf(t->folder(), t->cnfText());
        m = new Tmastdata;
        m->errorBox = [this](const QString &e) { errors << e; };
        // DataModuleCreate reads ci.cnf from the given folder, opens Dent and reports any failure
        // through errorBox.
        m->DataModuleCreate(t->folder());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY(m->Dent.isOpen());
    }

private slots:
    void init() {
        errors.clear();
        connectFresh();
    }
    void cleanup() {
        // Dent is closed before the module is deleted; the null check covers a module that was
        // never created.
        if (m) m->Dent.close();
        delete m;
        m = nullptr;
        t.reset();
    }

    // DbName is the fifth dash-separated field of the line. In "0----dent*" that field is "dent";
    // on a server it is the database's name.
    void dbNameIsFieldFive() { QCOMPARE(m->DbName.trimmed(), t->postgres() ? t->params().database : QString("dent")); }

    void settingsRow_data() {
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<QString>("expected");  // "field=value;…" after loading
        // The defaults for an all-NULL row are flags at 0, a default clinic name and "  /  /  "
        // for empty dates.
        QTest::newRow("all NULL gives the defaults")
            << "" << "zaban=0;doctor_statuse=0;c_doc=0;cash=0;n_clinic=كلينيك دندانپزشكي;date_search=  /  /  ;date_nobat=  /  /  ;c_moayeneh=0;rid_temp=0";
        QTest::newRow("values read")
            << "zaban=1, cash=1, t_tarefeh=1, bimeh=1, cash_bon=1, cash_check=1, cash_direct=1, cash_fish=1, cash_PreviewFish=1, "
               "date_search='03/01/01', date_nobat='03/02/02', c_moayeneh=12, n_clinic='درمانگاه', rid_temp=1"
            << "zaban=1;cash=1;t_tarefeh=1;bimeh=1;cash_bon=1;cash_check=1;cash_direct=1;cash_fish=1;cash_PreviewFish=1;"
               "date_search=03/01/01;date_nobat=03/02/02;c_moayeneh=12;n_clinic=درمانگاه;rid_temp=1";
        // c_doc is read only when doctor_statuse is 1. With several doctors it stays 0, and a NULL
        // c_doc also gives 0.
        QTest::newRow("single doctor takes c_doc") << "doctor_statuse=1, c_doc=7" << "doctor_statuse=1;c_doc=7";
        QTest::newRow("several doctors leave c_doc at 0") << "doctor_statuse=0, c_doc=7" << "doctor_statuse=0;c_doc=0";
        QTest::newRow("single doctor with NULL c_doc") << "doctor_statuse=1" << "doctor_statuse=1;c_doc=0";
    }
    void settingsRow() {
        QFETCH(QString, assignments);
        QFETCH(QString, expected);
        // Leaves a single settings row with only NULLs set by the test, then applies the row's
        // assignments as a SQL SET clause.
        db::exec(m->Dent, "DELETE FROM d_tanzimat");
        db::exec(m->Dent, "INSERT INTO d_tanzimat (zaban) VALUES (NULL)");
        if (!assignments.isEmpty()) db::exec(m->Dent, "UPDATE d_tanzimat SET " + assignments);
        m->LoadSettings();
        const QMap<QString, QString> got{
            {"zaban", QString::number(m->zaban)}, {"doctor_statuse", QString::number(m->doctor_statuse)},
            {"c_doc", QString::number(m->c_doc)}, {"cash", QString::number(m->cash)},
            {"t_tarefeh", QString::number(m->t_tarefeh)}, {"bimeh", QString::number(m->bimeh)},
            {"cash_bon", QString::number(m->cash_bon)}, {"cash_check", QString::number(m->cash_check)},
            {"cash_direct", QString::number(m->cash_direct)}, {"cash_fish", QString::number(m->cash_fish)},
            {"cash_PreviewFish", QString::number(m->cash_PreviewFish)}, {"date_search", m->date_search},
            {"date_nobat", m->date_nobat}, {"c_moayeneh", QString::number(m->c_moayeneh)}, {"n_clinic", m->n_clinic},
            {"rid_temp", QString::number(m->rid_temp.value_or(false))}};
        // Only the keys named in expected are compared. section(…, 1) keeps all text after the
        // first '=', so values with blanks or slashes survive intact.
        for (const QString &pair : expected.split(';')) {
            const QString key = pair.section('=', 0, 0), value = pair.section('=', 1);
            QVERIFY2(got.contains(key), qPrintable(key));
            QCOMPARE(got[key], value);
        }
    }

    void missingPreviewColumnLoadsTheRest() {
        db::exec(m->Dent, "DELETE FROM d_tanzimat");
        db::exec(m->Dent, "INSERT INTO d_tanzimat (cash, cash_PreviewFish) VALUES (1, 1)");
        db::exec(m->Dent, "ALTER TABLE d_tanzimat DROP COLUMN cash_PreviewFish");
        // Preset to 1 so the check shows LoadSettings writes 0 for the missing column instead of
        // keeping the old value, while cash still loads from the same row.
        m->cash_PreviewFish = 1;
        m->LoadSettings();
        QCOMPARE(m->cash_PreviewFish, 0);
        QCOMPARE(m->cash, 1);
    }

    void emptySettingsTableLoadsNothing() {
        // With no row, LoadSettings changes nothing, and the values left by module creation in
        // connectFresh remain.
        db::exec(m->Dent, "DELETE FROM d_tanzimat");
        m->LoadSettings();
        QCOMPARE(m->cash, 0);
        QCOMPARE(m->n_clinic, QString("كلينيك دندانپزشكي"));
    }

    void serverDateAndTimeComeFromTheDatabaseAtEachCall() {
        // A ten-character date beginning with 13 or 14, and a five-character HH:MM time.
        static const QRegularExpression date10("^1[34]\\d\\d/\\d\\d/\\d\\d$"), time5("^\\d\\d:\\d\\d$");
        QVERIFY2(date10.match(m->ServerDate()).hasMatch(), qPrintable(m->ServerDate()));
        QVERIFY(time5.match(m->ServerTime()).hasMatch());
        // Two clocks 26 hours apart always fall on different days; the value must follow
        // the database's clock at each call.
        auto setZone = [this](const char *zone) {
            // On a server, the session time zone is changed. For the embedded database, TZ and
            // tzset move the process's local clock.
            if (t->postgres()) {
                db::exec(m->Dent, QString("SET TIME ZONE '%1'").arg(zone));
            } else {
                qputenv("TZ", zone);
                tzset();
            }
        };
        // Pacific/Kiritimati is UTC+14 and Etc/GMT+12 is UTC−12 (Etc names invert the sign), 26
        // hours apart. The dates therefore differ at any hour, and their fixed width lets a string
        // comparison order them.
        setZone("Pacific/Kiritimati");
        const QString east = m->ServerDate();
        setZone("Etc/GMT+12");
        const QString west = m->ServerDate();
        QVERIFY2(east > west, qPrintable(east + " / " + west));
        // Restores the process's time zone so later tests see the usual clock.
        qunsetenv("TZ");
        tzset();
    }

    void sharedQueriesBindValues() {
        // The rows give patient 5 two visits dated under "03/" and patient 6 one visit.
        db::exec(m->Dent, "CREATE TABLE IF NOT EXISTS d_register (RID BIGINT, RID2 BIGINT, PID BIGINT, FROM_DATE VARCHAR(8))");
        db::exec(m->Dent, "INSERT INTO d_register (RID, RID2, PID, FROM_DATE) VALUES (5, 501, 5, '03/01/01'), (5, 502, 5, '03/02/01'), (6, 601, 6, '03/03/01')");
        // OpenQuery3 binds pid and d by name, and the LIKE pattern "03/%" matches both visits of
        // patient 5.
        m->OpenQuery3("select rid2 from d_register where pid = :pid and from_date like :d",
                      {{"pid", 5}, {"d", "03/%"}});
        QCOMPARE(m->ADOQuery3->recordCount(), 2);
        QCOMPARE(m->ADOQuery3->field("RID2").toLongLong(), 501);
        // A refused statement reaches the caller and leaves the query closed.
        QVERIFY_THROWS_EXCEPTION(db::Error, m->OpenQuery3("select nothing from nowhere"));
        QVERIFY(!m->ADOQuery3->isOpen());
    }

    void visitsFollowTheHighlightedPatient() {
        db::exec(m->Dent, "CREATE TABLE IF NOT EXISTS d_register (RID BIGINT, RID2 BIGINT, PID BIGINT, FROM_DATE VARCHAR(8))");
        // Visits are inserted out of date order, to show that ADOQuery6 makes the latest one
        // current.
        db::exec(m->Dent, "INSERT INTO d_register (RID, RID2, PID, FROM_DATE) VALUES (5, 502, 5, '03/02/01'), (5, 501, 5, '03/01/01'), (6, 601, 6, '03/03/01')");
        bool showing = false;
        // showVisits tells the scroll handler whether the search is showing. While it returns
        // false, no visits are opened.
        m->showVisits = [&] { return showing; };
        // As the patient search connects it (with its guard, in the forms).
        const auto scroll = connect(m->ADOQuery5, &DataSet::afterScroll, m, &Tmastdata::ADOQuery5AfterScroll);
        const QString patients = "select pid_s from (select 0 as pid_s union all select 5 union all select 6) p order by pid_s";
        m->OpenQuery5(patients);
        QVERIFY(!m->ADOQuery6->isOpen());  // the search is not showing
        showing = true;
        m->OpenQuery5(patients);           // first row: file 0, nothing listed
        QVERIFY(!m->ADOQuery6->isOpen());
        m->ADOQuery5->next();              // file 5: its visits, the latest current
        QCOMPARE(m->ADOQuery6->recordCount(), 2);
        // The rid field carries the RID2 value. 502 is current because its date 03/02/01 is later
        // than that of 501.
        QCOMPARE(m->ADOQuery6->field("rid").toLongLong(), 502);
        m->ADOQuery5->next();
        QCOMPARE(m->ADOQuery6->recordCount(), 1);
        QCOMPARE(m->ADOQuery6->field("rid").toLongLong(), 601);
        // The handler and showVisits are cleared because the lambda refers to the local showing,
        // which ends with this test.
        disconnect(scroll);
        m->showVisits = {};
    }

    void takhfifmTexts() {
        db::exec(m->Dent, "DELETE FROM Takhfifm");
        // active and pay differ between the two rows, so each derived text column is seen with
        // both of its values.
        db::exec(m->Dent, "INSERT INTO Takhfifm (code, name, pay, active) VALUES (1, 'a', 1, 0), (2, 'b', 0, 1)");
        m->OpenTakhfifm();
        // vaziat is derived from active and C_pay from pay. The first row has active 0 and pay 1,
        // and the second row the opposite.
        QCOMPARE(m->Takhfifm->field("vaziat").toString(), QString("غير فعال"));
        QCOMPARE(m->Takhfifm->field("C_pay").toString(), QString("برگشت پذير"));
        m->Takhfifm->next();
        QCOMPARE(m->Takhfifm->field("vaziat").toString(), QString("فعال"));
        QCOMPARE(m->Takhfifm->field("C_pay").toString(), QString("برگشت ناپذير"));
    }

    void failuresAreShownAndStartUpGoesOn_data() {
        QTest::addColumn<QString>("cnf");          // "<none>": no file at all
        QTest::addColumn<QStringList>("named");    // what the message must hold
        const QString valid = "0----dent*";        // the example of a valid line
        // A missing file and an invalid one give different first-line texts, and every invalid
        // line also quotes the valid example.
        QTest::newRow("missing file") << "<none>" << QStringList{"ci.cnf", "خوانده نشد"};
        QTest::newRow("empty file") << "" << QStringList{"ci.cnf", "معتبر نيست", valid};
        QTest::newRow("line break only") << "\r\n" << QStringList{"ci.cnf", valid};
        QTest::newRow("no closing star") << "0----dent" << QStringList{"ci.cnf", valid};
        QTest::newRow("cut after two fields") << "0-srv*" << QStringList{"ci.cnf", valid};
        QTest::newRow("no fields") << "dent*" << QStringList{"ci.cnf", valid};
        QTest::newRow("refusing server")
            << "1-127.0.0.1:1-nobody--clinic*" << QStringList{"127.0.0.1", "clinic", "ci.cnf", "PGPASSWORD", "برقرار نشد"};
    }
    void failuresAreShownAndStartUpGoesOn() {
        QFETCH(QString, cnf);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        if (cnf != "<none>") writeCnf(dir.path(), cnf);
        Tmastdata other;
        QStringList shown;
        other.errorBox = [&](const QString &e) { shown << e; };
        other.DataModuleCreate(dir.path());
        // Each failure produces exactly one message, and DataModuleCreate returns instead of
        // ending start-up.
        QCOMPARE(shown.size(), 1);
        for (const QString &part : named) QVERIFY2(shown[0].contains(part), qPrintable(part + " not in: " + shown[0]));
        // The first line says what failed in Persian; the driver's words, when any, follow.
        QVERIFY2(shown[0].section('\n', 0, 0).contains(QRegularExpression("[\\x{0600}-\\x{06FF}]")), qPrintable(shown[0]));
        // After a failure, the settings keep their defaults, rid_temp stays unset and Dent stays
        // closed.
        QCOMPARE(other.n_clinic, QString("كلينيك دندانپزشكي"));
        QVERIFY(!other.rid_temp.has_value());
        QVERIFY(!other.Dent.isOpen());
        // No private empty clinic was made beside the file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), cnf == "<none>" ? QStringList{} : QStringList{"ci.cnf"});
    }

    // The embedded database named by a valid "ci.cnf": made when missing or empty,
    // never touched when it is something else.
    void embeddedDatabaseFile_data() {
        QTest::addColumn<QByteArray>("before");  // "<none>": no file
        QTest::addColumn<bool>("opens");
        QTest::newRow("missing: the first start") << QByteArray("<none>") << true;
        QTest::newRow("empty file counts as missing") << QByteArray() << true;
        // A text file and a six-byte file, shorter than a SQLite header, are both refused rather
        // than overwritten.
        QTest::newRow("a text file") << QByteArray("patients: 1200\n") << false;
        QTest::newRow("a short file") << QByteArray("SQLite") << false;
    }
    void embeddedDatabaseFile() {
        QFETCH(QByteArray, before);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        // Embedded mode with the database name "dent" makes the module use dent.db in the same
        // folder.
        writeCnf(dir.path(), "0----dent*");
        const QString file = dir.filePath("dent.db");
        if (before != "<none>") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        Tmastdata other;
        QStringList shown;
        other.errorBox = [&](const QString &e) { shown << e; };
        other.DataModuleCreate(dir.path());
        // A created database has the schema, d_opr included.
        if (opens) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
            QVERIFY(db::hasTable(other.Dent, "d_opr"));
            other.Dent.close();
            return;
        }
        // A refusal gives one message naming the full path, leaves the file's bytes unchanged and
        // adds no file beside ci.cnf and dent.db.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(file), qPrintable(shown[0]));
        QVERIFY(!other.Dent.isOpen());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"ci.cnf", "dent.db"}));
    }

    void digitKeys() {
        // Backspace (8), Enter (13) and the ASCII digits count as digit keys; letters, '/', Escape
        // (27) and a digit outside ASCII do not.
        for (int k : {8, 13, int('0'), int('5'), int('9')}) QVERIFY(Tmastdata::IsDigitKey(k));
        for (int k : {int('a'), int('/'), 27, 0x06F1}) QVERIFY(!Tmastdata::IsDigitKey(k));
    }
};

CLINIC_TEST_MAIN(TestMastdata)
#include "tst_mastdata.moc"
