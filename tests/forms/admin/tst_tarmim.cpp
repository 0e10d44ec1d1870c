// The social-security insurers' list that the structure repair asks for: picks from
// the lookup dialog, duplicates, removal, the empty-list refusal, cancel, and the
// repair run from the main menu on a database that has no list yet.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/TfrmTarmim.h"
#include "forms/admin/backupdialog.h"
#include "forms/shell/TMAINFORM.h"
#include "formtest.h"
#include "testmain.h"

#include <QAction>
#include <QMessageBox>

namespace {
QStringList items(QListWidget *l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}
}  // namespace

class TestTarmim : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    std::unique_ptr<DialogRecorder> dialogs;

    static TfrmTarmim &t() { return frmTarmim(); }
    // Ask() with work done on the form while it shows, then a click on button.
    std::optional<QStringList> ask(std::function<void()> work, const QString &button) {
        dialogs->script({answer(work, button)});
        return t().Ask();
    }
    // The form's answer: work, then a click on button.
    static DialogRecorder::Answer answer(std::function<void()> work, const QString &button) {
        return [work, button](QDialog &dialog) {
            work();
            control<QPushButton>(&dialog, button)->click();
            return dialog.result();
        };
    }

private slots:
    void initTestCase() {
        d = std::make_unique<FormTestDatabase>();
        d->exec("DELETE FROM organs_m");
        d->exec("INSERT INTO organs_m (code, name) VALUES (1, 'تامين اجتماعي'), (4, 'خدمات درماني'), (5, 'تامين روستايي')");
    }
    void cleanupTestCase() { d.reset(); }
    void init() { FormTest::init(); dialogs = std::make_unique<DialogRecorder>(); }
    void cleanup() { dialogs.reset(); }

    void picksWithoutDuplicatesAndRemoves() {
        const auto codes = ask(
            [this] {
                QCOMPARE(items(t().lstNames), QStringList{});
                QVERIFY(t().lstCodes->isHidden());
                dialogs->script({DialogRecorder::pickCode(5), DialogRecorder::pickCode(1), DialogRecorder::pickCode(5), DialogRecorder::reject(), DialogRecorder::pickCode(4)});
                for (int i = 0; i < 5; ++i) t().btnFindClick();
                QCOMPARE(items(t().lstNames), (QStringList{"تامين روستايي", "تامين اجتماعي", "خدمات درماني"}));
                QCOMPARE(items(t().lstCodes), (QStringList{"5", "1", "4"}));
                t().lstNames->setCurrentRow(2);
                t().btnDel->click();
                QCOMPARE(items(t().lstNames), (QStringList{"تامين روستايي", "تامين اجتماعي"}));
            },
            "btnTarmim");
        QCOMPARE(dialogs->count("Tsearch_c"), 5);
        QVERIFY(codes.has_value());
        QCOMPARE(*codes, (QStringList{"5", "1"}));
        QVERIFY(!t().lblWait->isHidden());
    }

    void emptyListIsRefused() {
        const auto codes = ask(
            [this] {
                dialogs->script({DialogRecorder::accept()});
                t().btnTarmim->click();
                QCOMPARE(dialogs->last().text, QString("مقدار کد تامين اجتماعي را وارد کنيد"));
                QVERIFY(t().lblWait->isHidden());
                QCOMPARE(t().result(), int(QDialog::Rejected));  // not closed by the refusal
            },
            "btnCancel");
        QVERIFY(!codes.has_value());
    }

    void cancelGivesNothing() {
        const auto codes = ask(
            [this] {
                dialogs->script({DialogRecorder::pickCode(1)});
                t().btnFindClick();
                QCOMPARE(items(t().lstCodes), QStringList{"1"});
            },
            "btnCancel");
        QVERIFY(!codes.has_value());
        // The next showing starts from an empty list.
        const auto again = ask([this] { QCOMPARE(t().lstNames->count(), 0); }, "btnCancel");
        QVERIFY(!again.has_value());
    }

    void repairFromTheMenuAsksOnce() {
        // An older database: no list of social-security insurers, an 18-digit number.
        d->exec("ALTER TABLE ts_s DROP COLUMN TaminCode");
        d->exec("DELETE FROM register");
        d->exec("INSERT INTO register (RID, PID, INS_CODE, INS_NO, bimar_kind) VALUES "
                "(1, 1, 1, '123456789012345678', 1), (2, 2, 4, '876543210987654321', 1)");
        registerAdminActions();
        MAINFORM().ApplyRights(login::Rights::all());
        QAction *entry = MAINFORM().entryAction("N55");
        QVERIFY(entry);
        auto yes = [](QDialog &) { return int(QMessageBox::Yes); };
        dialogs->script({yes, answer(
                                  [this] {
                                      dialogs->script({DialogRecorder::pickCode(1), DialogRecorder::pickCode(5)});
                                      t().btnFindClick();
                                      t().btnFindClick();
                                  },
                                  "btnTarmim")});
        entry->trigger();
        QVERIFY2(dialogs->names().contains("TfrmTarmim"), qPrintable(dialogs->names().join(',')));
        QCOMPARE(dialogs->last().text, QString("بازيابي ساختار جداول با موفقيت انجام گرديد ."));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT TaminCode FROM ts_s").toString(), QString("1,5"));
        // The picked insurer's 18 digits take the dashed form; another insurer's keep theirs.
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT InsNoTamin FROM register WHERE RID = 1").toString(),
                 QString("1234567890-1234-56-78"));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT InsNoTamin FROM register WHERE RID = 2").toString(),
                 QString("876543210987654321"));
        // A second run finds the list and does not ask again.
        dialogs->clear();
        dialogs->script({yes});
        entry->trigger();
        QVERIFY(!dialogs->names().contains("TfrmTarmim"));
        QCOMPARE(dialogs->last().text, QString("بازيابي ساختار جداول با موفقيت انجام گرديد ."));
    }
};

CLINIC_TEST_MAIN(TestTarmim)
#include "tst_tarmim.moc"
