// What a person sees on a few screens: Qt's own dialogs in Persian without mnemonic
// marks breaking a word's letters apart, the support hub's buttons holding their
// captions also under the mouse, the services editor keeping its size on a new
// entry, the tooth chart's buttons standing apart.
#include "../../core/reception/patientfixture.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/admin/Tsuport.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/masterdata/Tservices_n2.h"
#include "forms/shell/screenfit.h"
#include "core/shell/login.h"
#include "forms/reception/TDandan.h"
#include "forms/shell/TfirstStart.h"
#include "forms/shell/systemdialogs.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

namespace {

// Texts of Qt's file, print and message dialogs that its Persian translation marks
// with a mnemonic.
const QList<QPair<const char *, const char *>> kMarkedTexts = {
    {"QFileDialog", "&Delete"},      {"QFileDialog", "&Rename"},  {"QFileDialog", "Show &hidden files"},
    {"QFileDialog", "&New Folder"},  {"QFileDialog", "&Open"},    {"QFileDialog", "&Save"},
    {"QPlatformTheme", "&Yes"},      {"QPlatformTheme", "&No"},   {"QPrintDialog", "&Print"},
    {"QPrintDialog", "&Options >>"}, {"QPageSetupWidget", "&Name:"},
};

bool hasMnemonic(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace

class TestLooks : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        fixture::fillPatients(mastdata().Dent);
        // A patient whose names are as wide as their columns take, with a visit.
        fixture::addPatient(mastdata().Dent, qint64(12345678901), wideText(25), wideText(25));
        base->exec("UPDATE bimar SET Father = :f WHERE pid_s = 12345678901", {{"f", wideText(25)}});
        fixture::addAdmission(mastdata().Dent, 12345678901, 0, "03/02/10", "03/02/10");
        fixture::addVisit(mastdata().Dent, 12345678901, 1, "03/02/10");
    }
    void cleanupTestCase() { base.reset(); }

    void qtsPersianTextsWithoutMnemonics() {
        QTranslator raw;
        if (!raw.load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QSKIP("Qt's Persian translation is not installed");
        QVERIFY(systemdialogs::loadTranslation());
        int marked = 0;
        for (const auto &[context, text] : kMarkedTexts) {
            const QString persian = raw.translate(context, text);
            if (persian.isEmpty()) continue;
            if (hasMnemonic(persian)) ++marked;
            const QString shown = QCoreApplication::translate(context, text);
            QVERIFY2(!hasMnemonic(shown), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(text), shown)));
            QCOMPARE(QString(shown).remove(QLatin1Char('&')), QString(persian).remove(QLatin1Char('&')));
        }
        QVERIFY2(marked >= 3, "too few texts of the translation carry a mnemonic to show anything");
    }

    void mnemonicsRemoved_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Persian") << "&ذخیره" << "ذخیره";
        QTest::newRow("inside a word") << "ن&ام:" << "نام:";
        QTest::newRow("a literal ampersand kept") << "&باز && بستن" << "باز && بستن";
        QTest::newRow("English untouched") << "&Save" << "&Save";
    }
    void mnemonicsRemoved() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(systemdialogs::withoutMnemonics(text), shown);
    }

    // Under the mouse a hub button's caption grows to larger bold letters; the button
    // holds it whole with room on either side.
    void hubButtonsHoldTheirCaptions() {
        Tsuport &hub = suport();
        DialogRecorder dialogs;
        QVERIFY(showActive(&hub));
        int seen = 0;
        for (QPushButton *b : hub.findChildren<QPushButton *>()) {
            if (!b->isVisible()) continue;
            ++seen;
            QFont hover = b->font();
            hover.setPointSizeF(Tsuport::kHoverPoints);
            hover.setBold(true);
            const int wide = QFontMetrics(hover).horizontalAdvance(b->text().trimmed());
            QVERIFY2(wide + 2 * Tsuport::kCaptionRoom <= b->width(),
                     qPrintable(QStringLiteral("\"%1\": %2 px in a button of %3").arg(b->text()).arg(wide).arg(b->width())));
        }
        QVERIFY(seen >= 10);
        hub.hide();
    }

    // The services editor opened from the support hub, a new entry begun in either of
    // its lists (F2): the window keeps its size, within a 1366x768 screen with its
    // title bar, and holds the entry's panel.
    void servicesEditorKeepsItsSizeOnANewEntry_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("service groups") << "RadioButton1";
        QTest::newRow("services") << "RadioButton2";
    }
    void servicesEditorKeepsItsSizeOnANewEntry() {
        QFETCH(QString, list);
        MAINFORM().ApplyRights(login::Rights::all());
        services_n2();  // made, so that the hub's button finds its route
        Tsuport &hub = suport();
        DialogRecorder dialogs;
        QVERIFY(showActive(&hub));
        QSize before, after, needed;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &d) {
                before = d.size();
                control<QAbstractButton>(&d, list)->click();
                pressKey(&d, Qt::Key_F2);
                QCoreApplication::processEvents();
                after = d.size();
                needed = d.minimumSizeHint();
            },
            DialogRecorder::reject()))});
        control<QPushButton>(&hub, "but_services")->click();
        hub.hide();
        QCOMPARE(dialogs.names(), QStringList{"Tservices_n2"});
        QCOMPARE(after, before);
        QVERIFY2(needed.height() <= after.height(), qPrintable(QStringLiteral("needs %1 px of %2").arg(needed.height()).arg(after.height())));
        QVERIFY(after.height() + screenfit::kTitleBar <= screenfit::kScreen.height() && after.width() <= screenfit::kScreen.width());
    }

    // The first manager's dialog is as large as its contents and cannot be resized, so
    // a window manager puts no resize bar at its foot; it is wide enough for its text.
    void firstManagerDialogFixed() {
        TfirstStart d;
        DialogRecorder dialogs;
        QVERIFY(showActive(&d));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QCOMPARE(d.size(), d.minimumSize());
        QVERIFY(d.width() >= TfirstStart::kMinWidth);
    }

    // The patient search at the size it is made with, a patient with visits found by
    // file number or by family name and highlighted: the form keeps its size, its frame
    // fits the screen, and each grid shows every heading whole and the whole of its
    // columns without a sideways scroll; the patient 12345678901 has names as wide as their
    // columns take.
    void searchGridsShowTheirHeadingsWhole_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("box");  // the box the search is typed into
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("file");  // the patient highlighted
        const QString family = wideText(25).section(QLatin1Char(' '), 0, 0);
        for (const char *grid : {"DBGrid1", "DBGrid2"}) {
            const QString list = QLatin1String(grid) == QLatin1String("DBGrid1") ? "patients" : "visits";
            QTest::newRow(qPrintable(list + ", file 12")) << grid << "Edit1" << "12" << qint64(12);
            QTest::newRow(qPrintable(list + ", file 12345678901")) << grid << "Edit1" << "12345678901" << qint64(12345678901);
            QTest::newRow(qPrintable(list + ", family name")) << grid << "Edit2" << family << qint64(12345678901);
        }
    }
    void searchGridsShowTheirHeadingsWhole() {
        QFETCH(QString, grid);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(qint64, file);
        TSearch_bimar &search = Search_bimar();
        const QSize made = search.size();
        DialogRecorder dialogs;
        search.Radio_all->setChecked(true);
        search.FormShow();
        QVERIFY(showActive(&search));
        auto *typedInto = control<QLineEdit>(&search, box);
        typeText(typedInto, typed);
        leave(typedInto);
        QVERIFY(mastdata().ADOQuery5->locate("pid_s", file));
        QVERIFY(mastdata().ADOQuery6->rowCount() > 0);
        QCoreApplication::processEvents();
        QCOMPARE(search.size(), made);
        QVERIFY(search.width() <= screenfit::kScreen.width() && search.height() + screenfit::kTitleBar <= screenfit::kScreen.height());
        auto *g = control<QTableView>(&search, grid);
        const QHeaderView *header = g->horizontalHeader();
        int shown = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            ++shown;
            const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(QStringLiteral("\"%1\": %2 px of %3").arg(title).arg(header->sectionSize(c)).arg(header->sectionSizeHint(c))));
            const int at = header->sectionViewportPosition(c);
            QVERIFY2(at >= 0 && at + header->sectionSize(c) <= g->viewport()->width(),
                     qPrintable(QStringLiteral("\"%1\" at %2 px, %3 wide, in %4").arg(title).arg(at).arg(header->sectionSize(c)).arg(g->viewport()->width())));
        }
        QVERIFY(shown >= 2);
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
        search.done(QDialog::Rejected);
        search.hide();
    }

    // No two controls of the tooth chart cover one another.
    void toothChartControlsApart() {
        TDandan &chart = Dandan();
        DialogRecorder dialogs;
        QVERIFY(showActive(&chart));
        QList<QWidget *> controls;
        for (QWidget *w : chart.findChildren<QWidget *>())
            if (w->isVisible() && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)) &&
                w->parentWidget() == &chart)
                controls << w;
        QVERIFY(controls.size() >= 37);
        for (int a = 0; a < controls.size(); ++a) {
            QVERIFY2(chart.rect().contains(controls[a]->geometry()), qPrintable(controls[a]->objectName()));
            for (int b = a + 1; b < controls.size(); ++b)
                QVERIFY2(!controls[a]->geometry().intersects(controls[b]->geometry()),
                         qPrintable(controls[a]->objectName() + QStringLiteral(" covers ") + controls[b]->objectName()));
        }
        chart.hide();
    }
};

CLINIC_TEST_MAIN(TestLooks)
#include "tst_looks.moc"
