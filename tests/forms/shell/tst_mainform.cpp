// The main form's routes: keys, popup items, picture panels and menu entries
// each open their form only with the operator's right, and do nothing without
// it; the report preparations; the miscellaneous report mode; exit.
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "formtest.h"
#include "testmain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Builds a default-constructed Rights with one flag set, parsed from its name: "rep6" sets rep[6]
// and "M12" sets M[12]. A name that matches neither prefix, such as the empty right of the menu
// rows that need none, sets nothing.
login::Rights only(const QString &right) {
    login::Rights r;
    if (right.startsWith("rep")) r.rep[size_t(right.mid(3).toInt())] = true;
    else if (right.startsWith("M")) r.M[size_t(right.mid(1).toInt())] = true;
    return r;
}
// The mirror of only(): it starts from Rights::all() and clears just the named flag. A route must
// then refuse even though the operator holds every other right. A name matching neither prefix
// clears nothing.
login::Rights allBut(const QString &right) {
    login::Rights r = login::Rights::all();
    if (right.startsWith("rep")) r.rep[size_t(right.mid(3).toInt())] = false;
    else if (right.startsWith("M")) r.M[size_t(right.mid(1).toInt())] = false;
    return r;
}
}  // namespace

// All tests share the one main form, whose routes are replaced once with lambdas. A test can then
// see what opened without any real work form being built.
class TestMainform : public FormTest {
    Q_OBJECT
    std::unique_ptr<DialogRecorder> dialogs;
    // Empty QDialogs keyed by route target, created on demand by standIn(). They are owned here
    // and deleted in cleanupTestCase().
    QHash<QString, QDialog *> forms;  // stand-ins for the work forms, by name
    // Targets of the routes registered with setAction(), which run code instead of showing a
    // dialog, so the DialogRecorder never sees them.
    QStringList actions;               // routes run that are not forms

    TMAINFORM &main() { return MAINFORM(); }

    // Creates the named dialog on the first request and returns that same one afterwards. A test
    // can therefore add child widgets before the route opens it, and the main form's preparation
    // code finds them by object name.
    QDialog *standIn(const QString &name) {
        if (!forms.contains(name)) {
            auto *d = new QDialog;
            d->setObjectName(name);
            forms.insert(name, d);
        }
        return forms.value(name);
    }
    // Routes with an empty target are skipped. "backup" and "repair" only append their name to
    // actions; every other target opens the dialog named after it.
    void registerAll() {
        for (const TMAINFORM::Route &r : TMAINFORM::routes()) {
            if (r.target.isEmpty()) continue;
            const QString target = r.target;
            if (target == "backup" || target == "repair")
                main().setAction(target, [this, target] { actions << target; });
            else
                main().setRoute(target, [this, target] { return standIn(target); });
        }
        // TMAIN_LAB is registered on its own; laboratoryNeedsNoRight expects it to open with no
        // rights at all.
        main().setRoute("TMAIN_LAB", [this] { return standIn("TMAIN_LAB"); });
    }
    // Dialogs first, then actions, so one comparison covers both kinds of route. Each test expects
    // either nothing or exactly one name.
    QStringList opened() const {
        return dialogs->names() + actions;
    }

private slots:
    void initTestCase() {
        // Registration happens once, before any test, on the shared main form.
        registerAll();
        QVERIFY(showActive(&main()));
    }
    void init() {
        FormTest::init();
        // A fresh recorder and an empty actions list per test make opened() report only what this
        // test caused. The main form is reactivated because an earlier test may have hidden it or
        // shown something over it.
        dialogs = std::make_unique<DialogRecorder>();
        actions.clear();
        QVERIFY(showActive(&main()));
    }
    void cleanup() { dialogs.reset(); }
    void cleanupTestCase() {
        main().hide();
        qDeleteAll(forms);
    }

    void form() {
        QCOMPARE(main().objectName(), QString("TMAINFORM"));
        QCOMPARE(main().windowTitle(), QString("سيستم كلينيك دندانپزشكي"));
        QCOMPARE(main().layoutDirection(), Qt::RightToLeft);
        QStringList top;
        for (QAction *a : main().MainMenu1->actions())
            if (a->isVisible()) top << a->text();
        QCOMPARE(top, (QStringList{"پذيرش F1", "درمان F2", "نوبت دهي F9", "مديريت", "گزارشات", "خروج F10"}));
        QCOMPARE(main().p_modir->Image->toolTip(), QString("راست كليك كن"));
        QCOMPARE(main().p_modir->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void keys_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("right");
        QTest::newRow("F1 reception") << QKeySequence(Qt::Key_F1) << "Tpaziresh" << "M1";
        QTest::newRow("F2 treatment") << QKeySequence(Qt::Key_F2) << "Tdarman" << "M2";
        QTest::newRow("F9 appointments") << QKeySequence(Qt::Key_F9) << "Tnobat" << "M3";
        QTest::newRow("Ctrl+P support") << QKeySequence(Qt::CTRL | Qt::Key_P) << "Tsuport" << "M9";
    }
    // Two passes per key. With every right but its own, the key must open nothing; with only that
    // right, exactly its target. For example, F9 is refused under allBut("M3") and opens Tnobat
    // under only("M3").
    void keys() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, target);
        QFETCH(QString, right);
        main().ApplyRights(allBut(right));
        QTest::keySequence(&main(), key);
        QCOMPARE(opened(), QStringList{});
        main().ApplyRights(only(right));
        QTest::keySequence(&main(), key);
        QCOMPARE(opened(), QStringList{target});
    }

    void popupItems_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("right");
        QTest::newRow("support") << "PopupMenu1" << "پشتيباني" << "Tsuport" << "M9";
        QTest::newRow("settings") << "PopupMenu1" << "تنظيمات" << "Ttanzim" << "M11";
        QTest::newRow("backup") << "PopupMenu1" << "تهيه پشتيبان از اطلاعات" << "backup" << "M12";
        QTest::newRow("exceptions") << "PopupMenu1" << " تعريف استثنائات بيمه وسرويس" << "TRaftar" << "M13";
        QTest::newRow("users") << "PopupMenu1" << "تعريف كاربر" << "Tperson" << "M14";
        QTest::newRow("general report") << "PopupMenu_rep" << "گزارش كلي" << "TTot_Rep" << "rep1";
        QTest::newRow("services' performance") << "PopupMenu_rep" << "کارکرد سرويس ها              " << "Trep_service" << "rep3";
        QTest::newRow("daily report") << "PopupMenu_rep" << "گزارش روزانه" << "Trep_rozaneh" << "rep6";
    }
    // The item is found by its exact caption, so the leading and trailing spaces in some captions
    // must match the data. If two items share a caption, the last one wins.
    void popupItems() {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, target);
        QFETCH(QString, right);
        QAction *item = nullptr;
        for (QAction *a : control<QMenu>(&main(), menu)->actions())
            if (a->text() == caption) item = a;
        QVERIFY(item);
        main().ApplyRights(allBut(right));
        QVERIFY(!item->isEnabled());
        // QAction::trigger() does nothing on a disabled action, so this first trigger alone proves
        // nothing; hence the forced enabling below.
        item->trigger();
        // Even an item enabled by mistake tests its main-menu entry.
        item->setEnabled(true);
        item->trigger();
        QCOMPARE(opened(), QStringList{});
        main().ApplyRights(only(right));
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(opened(), QStringList{target});
    }

    void picturePanels_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("right");
        QTest::newRow("reception") << "Panel5" << "Tpaziresh" << "M1";
        QTest::newRow("treatment") << "Panel6" << "Tdarman" << "M2";
        QTest::newRow("appointments") << "Panel9" << "Tnobat" << "M3";
        QTest::newRow("support") << "Panel10" << "Tsuport" << "M9";
    }
    // Without the right, the whole panel is hidden rather than disabled. With it, a click on the
    // panel's picture must reach the route.
    void picturePanels() {
        QFETCH(QString, panel);
        QFETCH(QString, target);
        QFETCH(QString, right);
        auto *p = control<PicturePanel>(&main(), panel);
        main().ApplyRights(allBut(right));
        QVERIFY(!p->isVisible());
        main().ApplyRights(only(right));
        QVERIFY(p->isVisible());
        QTest::mouseClick(p->Image, Qt::LeftButton);  // the picture is part of the panel
        QCOMPARE(opened(), QStringList{target});
    }

    void laboratoryNeedsNoRight() {
        // An empty-braced Rights, the same value only() returns for an unknown name.
        main().ApplyRights({});
        QTest::mouseClick(main().Image8, Qt::LeftButton);
        QCOMPARE(opened(), QStringList{"TMAIN_LAB"});
    }

    void menuEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("right");
        QTest::newRow("cheque review") << "N_factor" << "Tfactor" << "M10";
        QTest::newRow("access levels") << "N_user" << "Tuser" << "M15";
        QTest::newRow("doctors (hidden)") << "N_doctors" << "Tdoctors" << "M4";
        QTest::newRow("payments report") << "N_rep_par_ser" << "Trep_par_ser" << "rep7";
        QTest::newRow("cash-desk doctors report") << "N_r_karaneh" << "Tr_karaneh" << "rep6";
        QTest::newRow("repair: no right") << "N55" << "repair" << "";
        QTest::newRow("re-pricing: no right") << "N_changeprice" << "TFrmChangePrice" << "";
        QTest::newRow("claim file: no right") << "N_r_bimeh" << "Tr_bimeh" << "";
    }
    // Rows with an empty right skip the refusal pass. only("") then grants nothing, so those
    // entries must open with no rights at all. openEntry() returns false when it refuses.
    void menuEntries() {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(QString, right);
        QAction *a = main().entryAction(entry);
        QVERIFY(a);
        if (!right.isEmpty()) {
            main().ApplyRights(allBut(right));
            a->trigger();
            QVERIFY(!main().openEntry(entry));
            QCOMPARE(opened(), QStringList{});
        }
        main().ApplyRights(only(right));
        // A visible entry is triggered as the menu would be; a hidden one can only be reached
        // through openEntry().
        if (a->isVisible()) a->trigger();  // as chosen in the menu
        else QVERIFY(main().openEntry(entry));  // hidden: reached from elsewhere
        QCOMPARE(opened(), QStringList{target});
    }

    // With every right granted, each route's visibility must still equal the opposite of its
    // hidden flag. Rights can therefore never reveal an entry meant to stay hidden.
    void hiddenEntriesStayHidden() {
        main().ApplyRights(login::Rights::all());
        for (const TMAINFORM::Route &r : TMAINFORM::routes())
            QCOMPARE(main().entryAction(r.entry)->isVisible(), !r.hidden);
        auto *rep = control<QMenu>(&main(), "PopupMenu_rep");
        for (QAction *a : rep->actions())
            if (a->text() == "ليست بيمه") QVERIFY(!a->isVisible());
    }

    // A main form with no routes registered must neither show a dialog nor fail when asked for
    // entries it cannot open.
    void missingFormDoesNothing() {
        TMAINFORM fresh;  // nothing registered
        fresh.ApplyRights(login::Rights::all());
        QVERIFY(!fresh.hasRoute("Tpaziresh"));
        fresh.openEntry("N_paziresh");
        fresh.openEntry("N_bedehkar");
        QCOMPARE(opened(), QStringList{});
    }

    // The children are given the object names that the main form's preparation looks up. Four tabs
    // let the test see that the last two are hidden and the first two kept. P_opr starts hidden,
    // to see it shown.
    void operatorPerformanceIsPrepared() {
        auto *f = standIn("Trep_kar_opr");
        auto *header = new QLabel("?", f);
        header->setObjectName("P_header");
        auto *pages = new QTabWidget(f);
        pages->setObjectName("PageControl1");
        for (int i = 0; i < 4; ++i) pages->addTab(new QWidget, QString::number(i));
        auto *opr = new QWidget(f);
        opr->setObjectName("P_opr");
        opr->hide();
        main().ApplyRights(only("rep4"));
        QVERIFY(main().openEntry("N_rep_kar_opr"));
        QCOMPARE(opened(), QStringList{"Trep_kar_opr"});
        QCOMPARE(header->text(), QString("كاركرد يك اپراتور / كاركرد كليه اپراتور ها"));
        QVERIFY(pages->isTabVisible(0) && pages->isTabVisible(1));
        QVERIFY(!pages->isTabVisible(2) && !pages->isTabVisible(3));
        QVERIFY(!opr->isHidden());
    }

    void dailyReportIsPrepared() {
        auto *header = new QLabel("?", standIn("Trep_rozaneh"));
        header->setObjectName("P_header");
        main().ApplyRights(only("rep6"));
        QVERIFY(main().openEntry("N_rep_rozaneh"));
        QCOMPARE(header->text(), QString("گزارش روزانه بيماران پذيرش شده"));
    }

    // The miscellaneous report stays open beside the main form; its entries set the mode.
    void miscellaneousReportModes() {
        // Only the widgets the mode switch touches are created: the title label and the referrer
        // panel.
        QDialog *f = standIn("Trep_moto");
        auto *title = new QLabel("?", f);
        title->setObjectName("P_Titr");
        auto *referrer = new QWidget(f);
        referrer->setObjectName("P_moaref");
        main().ApplyRights(only("rep6"));
        QVERIFY(main().openEntry("N_bedehkar"));
        // N_bedehkar sets mode 2, retitles the form and hides the referrer panel; N_moaref below
        // sets mode 1 and shows the panel again.
        QCOMPARE(mastdata().RepMode, 2);
        QCOMPARE(title->text(), QString("بيماران بدهكار"));
        QVERIFY(referrer->isHidden());
        QVERIFY(f->isVisible());
        QCOMPARE(opened(), QStringList{});  // not through the modal showing
        QVERIFY(main().openEntry("N_moaref"));
        QCOMPARE(mastdata().RepMode, 1);
        QCOMPARE(title->text(), QString("گزارش بر اساس معرف"));
        QVERIFY(!referrer->isHidden());
        // Ctrl+G and opening the reports menu end the mode.
        QVERIFY(showActive(&main()));
        QTest::keySequence(&main(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(mastdata().RepMode, 0);
        // The mode is set back by hand so that the aboutToShow reset is checked on its own, not
        // left over from Ctrl+G.
        mastdata().RepMode = 2;
        emit control<QMenu>(&main(), "N_rep")->aboutToShow();
        QCOMPARE(mastdata().RepMode, 0);
        // Without rep6 the debtor entry sets nothing.
        main().ApplyRights({});
        QVERIFY(!main().openEntry("N_bedehkar"));
        QCOMPARE(mastdata().RepMode, 0);
        // The dialog stays in forms and outlives this test, so it is hidden here.
        f->hide();
    }

    void exitClosesBackToTheLogin() {
        // A non-zero cash makes the main form first show the Tok notice, which the first script
        // entry accepts.
        mastdata().cash = 1;
        // The second handler drives the modal main form. It yields -1 if Escape closes it or F10
        // fails to, and otherwise the dialog's own result, which must be Accepted.
        dialogs->script({DialogRecorder::accept(), [](QDialog &d) {
                             showActive(&d);
                             QTest::keyClick(&d, Qt::Key_Escape);  // not a way out
                             if (!d.isVisible()) return -1;
                             QTest::keyClick(&d, Qt::Key_F10);
                             return d.isVisible() ? -1 : d.result();
                         }});
        QCOMPARE(main().ShowModal(), int(QDialog::Accepted));
        QCOMPARE(dialogs->names(), (QStringList{"Tok", "TMAINFORM"}));
        QCOMPARE(dialogs->shown()[0].text, QString("سيستم داراي صندوقدار مي باشد"));
        QVERIFY(!main().isVisible());
    }
};

CLINIC_TEST_MAIN(TestMainform)
#include "tst_mainform.moc"
