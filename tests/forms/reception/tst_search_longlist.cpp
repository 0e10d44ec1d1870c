// A long patient list left half read by the search holds nothing on the database:
// after a pick, the backup copies the database, and admissions from another
// workstation and then from reception itself land and are seen.

#include "core/admin/backup.h"
#include "core/database/db.h"
#include "core/database/searchkey.h"
#include "core/reception/admission.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/TFmDefination.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>

class TestSearchLongList : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    Tpaziresh *f = nullptr;
    static constexpr int kPatients = 300;

    static QSqlDatabase d() { return mastdata().Dent; }
    static qint64 patients(const QSqlDatabase &c) { return db::scalar(c, "SELECT COUNT(*) FROM bimar").toLongLong(); }

    static admission::Admission uninsured(const QString &family) {
        admission::Admission a;
        a.patient = {{"name", "مريم"}, {"family", family}};
        a.reg = {{"FROM_DATE", "03/01/10"}, {"L_DATE", "03/01/10"}, {"INS_CODE", 0}, {"INS_NO", "0"}, {"AGE", 30}};
        a.visit = {{"FROM_DATE", "03/01/10"}, {"L_date", "03/01/10"}};
        return a;
    }

    void key(int k) {
        QVERIFY(showActive(f));
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k);
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO doctors (code, name, active) VALUES (1, 'علي كريمي', 1)");
        base->exec("INSERT INTO opr (code, name, family, active) VALUES (1, 'زهرا', 'محمدي', 1)");
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا محمدي";
        db::inTransaction(d(), [] {
            for (int i = 0; i < kPatients; ++i)
                admission::SaveAdmission(d(), admission::Mode::New, uninsured(QString("احمدي %1").arg(i)), 0, 0,
                                         "03/01/10", "09:00");
        });
        // The search keys of the names.
        base->exec(QString("UPDATE bimar SET family_key = %1, name_key = %2")
                       .arg(searchkey::sql("family"), searchkey::sql("name")));
    }
    void init() {
        FormTest::init();
        f = &paziresh();
    }

    // Search one letter (a list longer than its first screen), pick; then, with or
    // without the user's turn between, back up and admit from another connection
    // and from the form.
    void pickedFromALongListThenWritten_data() {
        QTest::addColumn<bool>("userTurn");
        QTest::newRow("straight after the pick") << false;
        QTest::newRow("after the user's turn") << true;
    }
    void pickedFromALongListThenWritten() {
        QFETCH(bool, userTurn);
        const qint64 before = patients(d());
        QVERIFY(showActive(f));
        DialogRecorder dialogs;
        int listed = -1;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &dialog) {
                showActive(&dialog);
                TSearch_bimar &s = Search_bimar();
                s.Radio_all->setChecked(true);
                focusOn(s.Edit2);
                typeText(s.Edit2, "ا");
                focusOn(s.DBGrid1);  // the family box searches when it is left
                listed = mastdata().ADOQuery5->rowCount();
                pressKey(s.DBGrid1, Qt::Key_Return);
            },
            [](QDialog &dialog) {
                if (dialog.isVisible()) dialog.reject();
                return dialog.result();
            })});
        key(Qt::Key_F6);
        QCOMPARE(dialogs.pending(), 0);
        // The embedded database's list is read as the grid needs it; the server's driver
        // receives the whole result and holds nothing open on the server.
        QVERIFY2(listed > 0 && (base->postgres() || listed < kPatients), "the list shows its first rows, the rest unread");
        QVERIFY(FmDefination().SelPid > 0);
        QCOMPARE(f->CurPid, FmDefination().SelPid);
        if (userTurn) QCoreApplication::processEvents();

        if (!userTurn) {
            const QString file = QDir(base->folder()).filePath("backup.bak");
            admin::backupDatabase(d(), base->postgres() ? d().databaseName() : QString("dent"), file);
            QVERIFY(QFile::exists(file));
        }

        QSqlDatabase other = QSqlDatabase::cloneDatabase(d(), "second_workstation");
        QVERIFY(other.open());
        admission::SaveAdmission(other, admission::Mode::New, uninsured("ب"), 0, 0, "03/01/10", "10:00");
        QCOMPARE(patients(other), before + 1);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("second_workstation");
        QCOMPARE(patients(d()), before + 1);

        // F2, an uninsured patient, F3: saved, as the form tells.
        key(Qt::Key_F2);
        focusOn(f->c_bimeh);
        typeText(f->c_bimeh, "0");
        focusOn(f->name);
        typeText(f->name, "علي");
        focusOn(f->family);
        typeText(f->family, "رضايي");
        dialogs.clear();
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(patients(d()), before + 2);
    }
};

CLINIC_TEST_MAIN(TestSearchLongList)
#include "tst_search_longlist.moc"
