// Start-up with a missing or cut "ci.cnf": the forms made at start read nothing from
// the database until they are shown, so the file's error box is the only one.
#include "forms/shell/startup.h"
#include "forms/shell/modal.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

class TestBadConfig : public FormTest {
    Q_OBJECT
private slots:
    // One start per program (the forms are made once, by the first start): a cut
    // "ci.cnf", refused before any database is opened.
    void oneErrorBoxAtStart() {
        QTemporaryDir dir;
        QFile f(dir.filePath("ci.cnf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0--");
        f.close();
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QStringList shown;
        modal::setHandler([&](QDialog &d) {
            QString text = d.windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(&d)) text = box->text();
            shown << d.objectName() + ": " + text;
            return int(QDialog::Rejected);
        });
        startUp();
        modal::setHandler({});
        QDir::setCurrent(cwd);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains("ci.cnf"), qPrintable(shown[0]));
        for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
    }
};

CLINIC_TEST_MAIN(TestBadConfig)
#include "tst_badconfig.moc"
