// The merge forms driven as a user would: the main file made through the save
// dialog, two claim files appended, the rebuild printed; a damaged file refused.
#include "../../core/claims/claimfixture.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimmerge.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "filedialogs.h"
#include "forms/claims/Tdisket_koli.h"
#include "forms/shell/actiontable.h"
#include "formtest.h"
#include "testmain.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>


// The slots share the form singletons disket_koli() and frmDisket_Koli_2(). They also share fileA
// and fileB, which are built once in initTestCase and only read afterwards.
class TestDisketKoli : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    // Every main file, claim file and damaged file is written in this temporary directory.
    QTemporaryDir dir;
    QString fileA, fileB;

    // Writes a claim file for the given insurers over 03/05/01 to 03/05/31, with taminCodes {"7"},
    // into the temporary directory and returns its path.
    QString claim(const QString &name, const QStringList &insurers) {
        claims::Selection s;
        s.insurers = insurers;
        s.fromDate = "03/05/01";
        s.toDate = "03/05/31";
        s.taminCodes = {"7"};
        claims::writeClaimFile(mastdata().Dent, s, dir.filePath(name));
        return dir.filePath(name);
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        addClaimClinic(mastdata().Dent);
        // fileA holds insurer 7 and fileB holds insurer 8. Together they must add up to the six
        // records checked in mergeTwoFilesAndPrint.
        fileA = claim("a.txt", {"7"});
        fileB = claim("b.txt", {"8"});
    }

    void mergeTwoFilesAndPrint() {
        Tdisket_koli &form = disket_koli();
        QVERIFY(showActive(&form));
        // btnSelectFile stays disabled until the save dialog has named a main file.
        QVERIFY(!form.btnSelectFile->isEnabled());
        DialogRecorder dialogs;
        dialogs.script({choose(dir.filePath("main"))});
        form.but_restore->click();
        QCOMPARE(form.me_path->text(), dir.filePath("main") + ".txt");
        QVERIFY(form.btnSelectFile->isEnabled());

        TfrmDisket_Koli_2 &files = frmDisket_Koli_2();
        dialogs.script({DialogRecorder::then(
                            [&](QDialog &) {
                                files.ActionList1->trigger("mnuSelectFileClick");
                                files.ActionList1->trigger("mnuSelectFileClick");
                                QCOMPARE(files.ListBox1->count(), 2);
                                files.ActionList1->trigger("mnuCloseClick");
                            },
                            DialogRecorder::accept()),
                        choose(fileA), choose(fileB), DialogRecorder::reject()});
        form.btnSelectFile->click();
        // SaveDialog1 comes from the earlier script: the recorder keeps every dialog shown since
        // it was created.
        QCOMPARE(dialogs.names(), QStringList({"SaveDialog1", "TfrmDisket_Koli_2", "OpenDialog1", "OpenDialog1", "PrintPreview"}));
        const QString main = dir.filePath("main.txt");
        // The merged main file must parse back with six records. Its header entry at index 5 must
        // carry the same count, <RC>6</RC>.
        const claims::ParsedFile merged = claims::parseClaimFile(readAll(main), main);
        QCOMPARE(merged.records.size(), 6);
        QCOMPARE(merged.header[5], QString("<RC>6</RC>"));
        QCOMPARE(frmDisket_Koli_2().list_koli.label("titr"), QString("ليست بيمه از تاريخ:  03/05/01   لغايت  :  03/05/31"));
        // After the merge the path field is empty again.
        QCOMPARE(form.me_path->text(), QString());
    }

    // A main file whose path was typed: F1 selects files as the button would; the
    // popup menus append and rebuild.
    void typedPathAndPopupMenus() {
        Tdisket_koli &form = disket_koli();
        QVERIFY(showActive(&form));
        QCOMPARE(form.findChild<QAction *>("mnuSelectFile")->text(), QString("انتخاب فايل ها"));
        QCOMPARE(form.findChild<QAction *>("mnuClose")->text(), QString("خروج"));
        const QString main = dir.filePath("typed.txt");
        claims::Merge::createMainFile(main);
        focusOn(form.me_path);
        typeText(form.me_path, main);
        QVERIFY(!form.btnSelectFile->isEnabled());
        TfrmDisket_Koli_2 &files = frmDisket_Koli_2();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then(
                            [&](QDialog &) {
                                QCOMPARE(files.findChild<QAction *>("mnuSelectFile")->text(), QString("اضافه كردن فايلها "));
                                files.findChild<QAction *>("mnuSelectFile")->trigger();
                                files.findChild<QAction *>("mnuClose")->trigger();
                            },
                            DialogRecorder::accept()),
                        choose(fileA), DialogRecorder::reject()});
        pressKey(form.me_path, Qt::Key_F1);
        QCOMPARE(dialogs.names(), QStringList({"TfrmDisket_Koli_2", "OpenDialog1", "PrintPreview"}));
        // Appending fileA alone to the created main file gives five records.
        QCOMPARE(claims::parseClaimFile(readAll(main), main).records.size(), 5);
    }

    void damagedFileRefused() {
        Tdisket_koli &form = disket_koli();
        QVERIFY(showActive(&form));
        const QString bad = dir.filePath("bad.txt");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Rewriting fileB's CRLF line ends as LF is what makes the copy damaged.
        f.write(readAll(fileB).replace("\r\n", "\n"));
        f.close();
        DialogRecorder dialogs;
        dialogs.script({choose(dir.filePath("main_b"))});
        form.but_restore->click();
        TfrmDisket_Koli_2 &files = frmDisket_Koli_2();
        // The script answers dialogs in the order they appear. The handler selects a file once and
        // then rejects the list form. choose(bad) answers OpenDialog1, and accept() answers the
        // message box that refuses the file.
        dialogs.script({DialogRecorder::then([&](QDialog &) { files.ActionList1->trigger("mnuSelectFileClick"); },
                                             DialogRecorder::reject()),
                        choose(bad), DialogRecorder::accept()});
        form.btnSelectFile->click();
        // Index 3 follows SaveDialog1, the list form and OpenDialog1.
        QCOMPARE(dialogs.shown()[3].name, QString("MessageBox"));
        // The message is kMsgBadFile filled with the file name "bad.txt" and the number 1.
        QCOMPARE(dialogs.shown()[3].text, claims::kMsgBadFile.arg("bad.txt").arg(1));
        QCOMPARE(files.ListBox1->count(), 0);
        // After the refusal the list is empty and the main file is still empty, so nothing from
        // the damaged file was appended.
        QCOMPARE(readAll(dir.filePath("main_b.txt")), QByteArray());
    }

    void unknownAndInactiveInsurers() {
        // Insurer 9 is made inactive so that code 9 gets the inactive message rather than the
        // unknown one. This slot is declared last, so the change stays for the rest of the run.
        mastdata().Dent.exec("UPDATE organs_m SET ACTIVE = 0 WHERE CODE = 9");
        Tdisket_koli &form = disket_koli();
        QVERIFY(showActive(&form));
        DialogRecorder dialogs;
        // Twenty digits are no code organs_m.CODE holds: no insurer (not insurer 0).
        for (const char *code : {"44", "9", "99999999999999999999"}) {
            focusOn(form.bimeh_c);
            typeText(form.bimeh_c, code);
            pressKey(form.bimeh_c, Qt::Key_Tab);
            QCOMPARE(form.bimeh_c->text(), QString());
        }
        QCOMPARE(dialogs.count(), 3);
        QCOMPARE(dialogs.shown()[0].text, QString("اين كد بيمه موجود نمي باشد"));
        QCOMPARE(dialogs.shown()[1].text, QString(". اين بيمه در حال حاضر فعال نيست"));
        QCOMPARE(dialogs.shown()[2].text, QString("اين كد بيمه موجود نمي باشد"));
        focusOn(form.bimeh_c);
        typeText(form.bimeh_c, "7");
        pressKey(form.bimeh_c, Qt::Key_Tab);
        // A valid code committed with Tab fills bimeh_n with the insurer's name.
        QCOMPARE(form.bimeh_n->text(), QString("تامين اجتماعي"));
    }
};

CLINIC_TEST_MAIN(TestDisketKoli)
#include "tst_disket_koli.moc"
