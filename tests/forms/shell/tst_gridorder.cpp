// Every grid of the program shows the columns its screen lists, with their
// captions, in that order from the grid's start, and no other column; every title
// is in Persian (a column the screen lists without a caption is titled as the same
// column is elsewhere in the program): on a clinic
// whose every table holds rows, each form run as a user runs it (code boxes naming
// a row, date boxes on the rows' day, F2 pressed), and again after every data set
// behind a grid was read anew, as a form reads it after a save. The grids are
// found on the forms; a grid the table below does not describe fails, so that a
// grid added later is described too.
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "gridcheck.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>

namespace {

// form/grid -> the captions of the columns the grid shows, in order.
const QHash<QString, QStringList> &expected() {
    static const QHash<QString, QStringList> table = {
        {"TBimeh/DBGrid1", {"کد", "سازمان بيمه گر", "در صد", "وضعيت"}},
        {"TF_data_main/DBGrid1", {}},
        {"TFmBimeh/DBGrid1", {"درصد تعهد", "از تاريخ", "تا تاريخ"}},
        {"TFmBimeh/DBGrid2", {"كد", "سازمان بيمه گر", "وضعيت"}},
        {"TMAIN_LAB/DBGrid1", {"كد", "ش پرونده", "بيمار", "تاريخ", "لابرتوار", "جهت", "دندان بالا", "دندان پايين", "تعداد", "پزشك", "توضيح", "كاربر"}},
        {"TRaftar/DBGrid1", {"کد", "سازمان بيمه گر"}},
        {"TRaftar/DBGrid2", {"کد", "سرويس", "گروه سرويس", "تعرفه", "مازاد"}},
        {"TSandogh/DBGrid1", {"پرونده", "نام", "فاميل", "پدر", "قابل پرداخت", "قابل برگشت", "تاريخ", "ساعت", "اپراتور", "صندوق"}},
        {"TSearch_bimar/DBGrid1", {}},
        {"TSearch_bimar/DBGrid2", {}},
        {"TTot_Rep/DBGrid1", {"پرونده", "نام", "نام خانوادگي", "كد بيمه", "بيمه", "تاريخ", "پزشك", "گروه", "نام گروه", "كد سرويس", "سرويس", "سن", "جنسيت", "تعرفه", "درصد پزشك", "سهم پزشك", "سهم بيمه", "سهم بيمار"}},
        {"Tdarman/DBGrid1", {}},
        // treatment date, patient, insurer, booklet number, file, service, tariff, count,
        // doctor percent, doctor amount, registration date, time, surplus, doctor, doctor code
        {"Tdoctorkarkerd/DBGrid1", {"تاريخ معالجه", "بيمار", "بيمه", "شماره دفترچه", "پرونده", "خدمت", "تعرفه", "تعداد", "درصد پزشك", "سهم پزشك", "تاريخ ثبت", "ساعت", "مازاد", "پزشك", "كد پزشك"}},
        // as DBGrid1, with the insurer share, the insurance receipt and the free payment
        {"Tdoctorkarkerd/DBGrid3", {"سهم بيمه", "بيمه", "آزاد", "تاريخ معالجه", "بيمار", "بيمه", "شماره دفترچه", "پرونده", "خدمت", "تعرفه", "تعداد", "درصد پزشك", "سهم پزشك", "تاريخ ثبت", "ساعت", "مازاد", "پزشك", "كد پزشك"}},
        // run without a doctor (see everyGrid_data)
        {"Tdoctorkarkerd/dbgrid2", {"كد", "پزشك", "کد ملي", "درصد", " مبلغ كل", "سهم پزشك", "درصد ماليات", "شماره حساب"}},
        {"Tdoctors/DBGrid2", {"كد", "نام", "نظام", "درصد", "وضعيت", "استخدام", "مدرك", "تلفن", "آدرس", "شروع", "پايان", "شماره حساب", "نام بانک"}},
        {"Tfactor/DBGrid1", {}},
        {"TfishDesigner/Items", {"نام", "متن", "چپ", "بالا", "عرض", "ارتفاع", "قلم", "اندازه", "پررنگ"}},
        {"Tfname/DBGrid1", {}},
        {"Thesab_day/DBGrid1", {"رديف", "تاريخ", "كل ", "صندوق", "دريافتي غ پروتز", "دريافتي  پروتز", "بدهي پروتز", "بدهي غ پروتز", "بدهي ماه قبل", "بدهي قبل", "تخفيف", "برگشتي"}},
        {"Tnobat/DBGrid1", {"تاريخ نوبت بعدي", "نوع نوبت", "پزشك معالج", "بيمار", "نام سرويس", "ساعت شروع", "ساعت پايان", "شماره پرونده"}},
        {"Tnobat2/DBGrid1", {"تاريخ نوبت بعدي", "نوبت", "نوع نوبت", "پزشك معالج", "بيمار", "شماره پرونده", "ساعت شروع", "ساعت پايان"}},
        {"Tpardakht/DBGrid1", {}},
        {"Tpar_bimars/DBGrid1", {}},
        {"Tperson/DBGrid1", {"كد", "شماره پرسنلي", "نام", "نام خانوادگي", "نام پدر", "شماره شناسنامه", "تلفن", "مدرك تحصيلي", "محل خدمت", "پست", "آدرس"}},
        {"Tplace/DBGrid2", {"كد", "نام بخش", "نوع", "تلفن", "وضعيت"}},
        {"Tplace_bakhsh/DBGrid1", {}},
        {"Trep_kar_opr/DBGrid1", {"شماره پرونده", "بيمار", "بيمه", "پزشك", "نام سرويس", "تاريخ ", "ساعت"}},
        {"Trep_kar_opr/dbgrid2", {}},
        {"Trep_percase/DBGrid1", {"تاريخ", "پزشك", "كسورات", "مبلغ ", "كد كاربر"}},
        {"Trep_rozaneh/DBGrid3", {}},
        // RID, n_bimar, par_shodeh, barghasht, pardate, PAR_TIME, OPR, bedehi, talab; those
        // without a caption of their own titled as the admissions' grid and the cash-box queue title them
        {"Trep_rozaneh/DBGrid4", {"شماره پرونده", "بيمار", "پرداختي", "برگشتي", "تاريخ", "ساعت", "اپراتور", "بدهي تااين تاريخ", "طلب تا اين تاريخ"}},
        // every column of the query, in its order: n_bimar, sdate, date_moalejeh, stime, sahmp,
        // sf_name, sl_name, tf_name, tl_name, tarefeh, rid, service, titled as the printout, the
        // services' grids and the general report title them
        {"Trep_service/DBGrid1", {"بيمار", "تاريخ ثبت", "تاريخ معاينه", "ساعت", "مبلغ دريافتي", " سرويس", "نام  لاتين", "نام گروه", "نام لاتين", "تعرفه", "شماره پرونده", "كد سرويس"}},
        {"Trep_service/dbgrid2", {}},
        {"Tservices/DBGrid1", {"كد", "نام سرويس", "نام  لاتين", "کد ملي", "تعرفه", "مازاد", "مطب", "دولتي", "كدگروه", "وضعيت"}},
        {"Tservices/DBGrid2", {"كد", "گروه سرويس", "نام لاتين", "وضعيت"}},
        {"Tservices_n2/DBGrid1", {"كد", "نام سرويس", "کد  بين المللي", "تعرفه", "مازاد", "درصد", "وضعيت", "نوع", "داخلي", ""}},
        {"Tservices_n2/DBGrid2", {"كد", "گروه سرويس", "وضعيت"}},
        {"Ttakhfif/DBGrid2", {"كد", "منابع تخفيف", "نوع", "وضعيت"}},
        {"Ttakhfif_par/DBGrid2", {}},
        {"Ttosieh/DBGrid1", {}},
        {"Tuser/DBGrid1", {"كد", "نام كاربر", "پذيرش", "درمان", "نوبت دهي", "پزشكان", "واحدها", "سرويس ها", "سازمانهاي بيمه", "منايع تخفيف", "پشتيباني", "بررسي چك ها", "تنظيمات", "فايل پشتيبان", "تعريف درصد بيمه", "تعريف كاربر", "سطوح دسترسي", "گ كلي", "گ كاركرد پزشكان", "گ كاركرد سرويس ها", "گ كاركرد اپراتور", "ليست بيمه", "گزارش روزانه"}},
    };
    return table;
}

DataSet *dataSetOf(QTableView *grid) {
    QAbstractItemModel *m = grid->model();
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(m)) m = proxy->sourceModel();
    return qobject_cast<DataSet *>(m);
}

}  // namespace

class TestGridOrder : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int gridsSeen = 0;

    // The form run as a user runs it: the treatment record's visit loaded, every
    // code box naming the rows' code, every empty date box on their day, F2 pressed.
    void run(QWidget *f, const QStringList &emptied) {
        QVERIFY(fillForRun(f));
        for (const QString &box : emptied) {
            auto *e = f->findChild<QLineEdit *>(box);
            QVERIFY2(e, qPrintable(box));
            e->clear();
        }
        for (QAction *a : f->findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(Qt::Key_F2) && a->isEnabled()) a->trigger();
        QCoreApplication::processEvents();
    }

    void compareGrids(QWidget *f, const QString &when) {
        for (QTableView *g : f->findChildren<QTableView *>()) {
            const QString key = f->objectName() + QLatin1Char('/') + g->objectName();
            const QStringList shown = g->model() ? shownTitles(g) : QStringList();
            QVERIFY2(expected().contains(key),
                     qPrintable(QStringLiteral("%1 is not described; it shows: %2").arg(key, shown.join(QStringLiteral(" | ")))));
            if (!g->model() || !dataSetOf(g) || !dataSetOf(g)->isOpen()) continue;
            ++gridsSeen;
            static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
            for (const QString &title : shown)
                QVERIFY2(!title.contains(latin), qPrintable(QStringLiteral("%1 is titled \"%2\"").arg(key, title)));
            QVERIFY2(shown == expected().value(key),
                     qPrintable(QStringLiteral("%1 %2 shows: %3\n  expected: %4")
                                    .arg(key, when, shown.join(QStringLiteral(" | ")),
                                         expected().value(key).join(QStringLiteral(" | ")))));
        }
    }

private slots:
    void initTestCase() {
        base = openWalkClinic();
    }
    void cleanupTestCase() { QVERIFY2(gridsSeen >= 20, qPrintable(QString::number(gridsSeen))); }
    void init() {
        FormTest::init();
        createForms();
    }

    // Each form once; a form whose run fills another grid when a box is left empty
    // (the doctors' report without a doctor: all doctors) once more so.
    void everyGrid_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("emptied");
        for (QWidget *f : programForms()) QTest::newRow(qPrintable(f->objectName())) << f->objectName() << QStringList();
        QTest::newRow("Tdoctorkarkerd, no doctor") << "Tdoctorkarkerd" << QStringList{"c_doctor", "n_doctor"};
    }
    void everyGrid() {
        QFETCH(QString, name);
        QFETCH(QStringList, emptied);
        QWidget *f = programForm(name);
        QVERIFY(f);
        DialogRecorder dialogs;
        f->show();
        QCoreApplication::processEvents();
        run(f, emptied);
        if (QTest::currentTestFailed()) return;
        compareGrids(f, QStringLiteral("run"));
        if (QTest::currentTestFailed()) return;
        for (QTableView *g : f->findChildren<QTableView *>())
            if (DataSet *set = dataSetOf(g); set && set->isOpen()) set->refresh();
        QCoreApplication::processEvents();
        compareGrids(f, QStringLiteral("read anew"));
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestGridOrder)
#include "tst_gridorder.moc"
