// Every printout the program makes, measured as printed: on a clinic whose every table
// holds its row with the longest texts its columns take (a letter's subject sixty
// sentences long) and every amount at twelve digits, each form is used as a user uses
// it (its visit loaded, the first line of a list picked, every key of its action tables
// pressed, the entries a key opens filled) and so is each dialog a key
// opens; every document previewed or printed without a dialog is drawn through the
// painter path of the PDF and checked: no two texts touch or lie over each other,
// each keeps a gap from the rules beside it and inside its cell, a heading stays in
// its frame, no wrapped text runs onto another line's band, nothing runs past the
// bottom margin. Every printout is walked twice: with the texts at their longest and
// with every text a short word. The printouts are found by pressing the keys; a form
// that prints is found by the walk, not listed.
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/print/printpreview.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "printcheck.h"
#include "programwalk.h"
#include "testmain.h"

#include <QApplication>
#include <QListWidget>
#include <QSet>

class TestPrintouts : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QSet<QString> titles;  // every printout seen, by title
    int depth = 0;
    bool textsShort = false;

    // Every text column of the rows (an insurance number aside) as wide as it takes,
    // or one short word; the operator's name too.
    void setTexts(bool shortTexts) {
        const auto text = [shortTexts](int width) { return wideText(shortTexts ? qMin(width, 9) : width); };
        for (const schema::Table &t : schema::tables()) {
            QStringList sets;
            QVariantMap values;
            for (const schema::Column &c : t.columns) {
                if (c.kind != schema::Kind::Text || c.name.compare(QLatin1String("INS_NO"), Qt::CaseInsensitive) == 0 ||
                    c.name.compare(QLatin1String("InsNoTamin"), Qt::CaseInsensitive) == 0)
                    continue;
                sets << c.name + QStringLiteral(" = :v") + QString::number(values.size());
                values.insert(QStringLiteral("v") + QString::number(values.size()), text(c.width > 0 ? c.width : 60));
            }
            if (!sets.isEmpty()) base->exec(QStringLiteral("UPDATE %1 SET %2").arg(t.name, sets.join(u',')), values);
        }
        mastdata().OprName = text(25);
        textsShort = shortTexts;
    }

private slots:
    void initTestCase() {
        base = openWalkClinic();
        base->exec(QStringLiteral("UPDATE register SET bimar_kind = 1"));  // a dentistry admission: its visit loads
        setLongAmounts(mastdata().Dent);
        // A letter group and its template that the group box, of three digits, names;
        // the template's subject sixty sentences long.
        QString subject;
        for (int sentence = 1; sentence <= 60; ++sentence)
            subject += wideText(60).trimmed() + QStringLiteral(" جمله %1. ").arg(sentence);
        base->exec(QStringLiteral("INSERT INTO g_letter (code, name) SELECT 105, name FROM g_letter WHERE code = 1050000"));
        base->exec(QStringLiteral("INSERT INTO sub_g (code, code_g, name_n, code_view, header, onvan, matn, emza, ronevesht, "
                                  "pavaraghi) SELECT 105, 105, name_n, code_view, header, :subject, matn, emza, ronevesht, "
                                  "pavaraghi FROM sub_g WHERE code = 1050000"),
                   {{QStringLiteral("subject"), subject.trimmed()}});
        mastdata().OprName = wideText(25);
        Tdoctorkarkerd::openWorkbook = [](const QString &) { return true; };
    }
    void cleanupTestCase() {
        printing::setDirectHandler({});
        // The walk met the printouts of every kind: reports, lists, letters, receipts, the record card.
        QVERIFY2(titles.size() >= 20, qPrintable(QStringList(titles.cbegin(), titles.cend()).join(QStringLiteral(", "))));
    }
    void init() {
        FormTest::init();
        createForms();
    }

    // Each printout with the rows' texts at their longest, and again with every text a
    // short word, where nothing wraps (a band laid out for a wrapped name is measured
    // with one line too).
    void everyPrintout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortTexts");
        for (bool shortTexts : {false, true})
            for (QWidget *f : programForms())
                QTest::newRow(qPrintable(f->objectName() + (shortTexts ? QStringLiteral(", short texts") : QString())))
                    << f->objectName() << shortTexts;
    }
    void everyPrintout() {
        QFETCH(QString, name);
        QFETCH(bool, shortTexts);
        if (shortTexts != textsShort) setTexts(shortTexts);
        QWidget *f = programForm(name);
        QVERIFY(f);
        QList<print::Document> docs;
        DialogRecorder dialogs;  // every dialog closed as by its close box, once walked
        dialogs.onShow = [&](QDialog &d) {
            if (auto *preview = qobject_cast<PrintPreview *>(&d)) {
                docs << preview->document();
                return;
            }
            if (depth > 0 || !d.objectName().startsWith(QLatin1Char('T'))) return;
            ++depth;
            pressEveryKey(&d, [](const QString &) {});
            --depth;
        };
        printing::setDirectHandler([&docs](const print::Document &doc) {
            docs << doc;
            return true;
        });
        // Before each key the first line of a list that offers lines and has none
        // chosen (a letter's template) is clicked.
        const auto pickLines = [f](const QString &) {
            for (QListWidget *list : f->findChildren<QListWidget *>())
                if (list->isVisibleTo(f) && list->isEnabled() && list->count() > 0 && list->selectedItems().isEmpty())
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        };
        QVERIFY(showActive(f));
        pressEveryKey(f, pickLines);
        f->hide();
        // The box left while the recorder still answers what its leaving shows.
        if (QWidget *w = QApplication::focusWidget()) w->clearFocus();
        QCoreApplication::processEvents();
        QStringList faults;
        for (const print::Document &doc : std::as_const(docs)) {
            titles << doc.title;
            QString fault = printcheck::overlapsOrOverruns(doc, 0);
            if (fault.isEmpty()) fault = printcheck::crowded(doc);
            if (!fault.isEmpty() && !faults.contains(doc.title + QStringLiteral(": ") + fault))
                faults << doc.title + QStringLiteral(": ") + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

CLINIC_TEST_MAIN(TestPrintouts)
#include "tst_printouts.moc"
