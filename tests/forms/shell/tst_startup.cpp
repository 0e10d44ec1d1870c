// Start-up as the program does it: title, direction, locale, the keyboard filter,
// the data module from "ci.cnf", the login form; a failure shows the error box and
// start-up goes on.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/inputfilter.h"
#include "forms/shell/modal.h"
#include "forms/shell/startup.h"
#include "testmain.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

class TestStartup : public QObject {
    Q_OBJECT
    QStringList shown;  // "objectName: text" of every dialog the program opened
    QString cwd;

    static void writeCnf(const QTemporaryDir &dir, const QByteArray &text) {
        QFile cnf(dir.filePath("ci.cnf"));
        QVERIFY(cnf.open(QIODevice::WriteOnly));
        cnf.write(text);
    }

    void startIn(const QString &folder) {
        QDir::setCurrent(folder);
        modal::setHandler([this](QDialog &d) {
            QString text = d.windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(&d)) text = box->text();
            shown << d.objectName() + ": " + text;
            return int(QDialog::Accepted);
        });
        startUp();
    }

private slots:
    void initTestCase() { cwd = QDir::currentPath(); }
    void init() { shown.clear(); }
    void cleanup() {
        modal::setHandler({});
        QDir::setCurrent(cwd);
    }

    void startsOnTheEmbeddedDatabase() {
        QTemporaryDir dir;
        writeCnf(dir, "0----dent*");
        startIn(dir.path());
        // An empty database: the login form asks once for the first manager.
        QCOMPARE(shown, QStringList{"TfirstStart: تعريف مدير سيستم"});
        QCOMPARE(QApplication::applicationDisplayName(), QString("نرم افزار دندانپزشكي"));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QLocale().language(), QLocale::Persian);
        QVERIFY(QFile::exists(dir.filePath("dent.db")));
        QVERIFY(mastdata().Dent.isOpen());
        QWidget *login = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Tpass") login = w;
        QVERIFY(login && login->isVisible());
        login->hide();
        mastdata().Dent.close();
    }

    void missingConfigurationShowsTheErrorBoxAndGoesOn() {
        QTemporaryDir dir;
        startIn(dir.path());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("ErrorBox: ") && shown[0].contains("ci.cnf"), qPrintable(shown[0]));
        QWidget *login = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Tpass") login = w;
        QVERIFY(login && login->isVisible());
        login->hide();
    }

    // A cut "ci.cnf": refused at start, no database made; the login then says the
    // database is not connected, once per attempt, and lets nobody in.
    void loginWithoutDatabaseSaysNotConnected() {
        QTemporaryDir dir;
        writeCnf(dir, "0--");
        startIn(dir.path());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("ErrorBox: ") && shown[0].contains(dir.filePath("ci.cnf")), qPrintable(shown[0]));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ci.cnf"});
        shown.clear();
        Tpass &login = pass();
        QVERIFY(showActive(&login));
        focusOn(login.Edit1);
        typeText(login.Edit1, "1");
        pressKey(login.Edit1, Qt::Key_Return);
        typeText(login.Edit2, "abc");
        pressKey(login.Edit2, Qt::Key_Return);  // leaves the password box: the check
        pressKey(login.BitBtn1, Qt::Key_Return);
        QCOMPARE(shown, QStringList{"ErrorBox: " + db::kNotConnectedText});
        QVERIFY(!login.loggedIn());
        login.hide();
    }

    void keyboardTypesAsciiDigitsAndArabicYeh_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("persian digits") << QString::fromUtf8("۱۴۰۳") << "1403";
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٠٩") << "09";
        QTest::newRow("persian yeh") << QString::fromUtf8("علی") << QString::fromUtf8("علي");
        QTest::newRow("keheh kept") << QString::fromUtf8("ک") << QString::fromUtf8("ک");
        QTest::newRow("latin kept") << "ab" << "ab";
    }
    void keyboardTypesAsciiDigitsAndArabicYeh() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        InputFilter filter;
        qApp->installEventFilter(&filter);
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        for (QChar c : typed) QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        qApp->removeEventFilter(&filter);
        QCOMPARE(edit.text(), expected);
    }
};

CLINIC_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
