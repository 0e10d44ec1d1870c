// Letters: the merge of a template's body with a patient's values, the merge
// source taken only from the catalogue, templates by number, and the printout.
#include "core/database/db.h"
#include "core/print/document.h"
#include "core/treatment/letters.h"
#include "expectedfile.h"
#include "printcheck.h"
#include "programwalk.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

using namespace letters;

Q_DECLARE_METATYPE(QList<QVariant>)

class TestLetters : public ClinicTest {
    Q_OBJECT

    // Field group 1 "patients" with its source table, template 1 of group 2 using it.
    void fixture() {
        db::exec(d, "CREATE TABLE letter_src (rid BIGINT, name VARCHAR(50), family VARCHAR(50), age INTEGER)");
        db::exec(d, "INSERT INTO letter_src VALUES (123, 'علي', 'O''Brien', NULL)");
        db::exec(d, "INSERT INTO code_v (code, name) VALUES (1, 'letter_src'), (2, 'no_such_view'), "
                    "(3, 'letter_src; DROP TABLE bimar')");
        db::exec(d, "INSERT INTO code_v_f (code_v, label, name) VALUES (1, 'نام', 'name'), (1, 'نام خانوادگي', 'family')");
        db::exec(d, "INSERT INTO g_letter (code, name) VALUES (2, 'گواهي')");
        db::exec(d, "INSERT INTO sub_g (code, code_g, name_n, code_view, matn) VALUES "
                    "(1, 2, 'گواهي سلامت', 1, 'a'), (2, 2, 'unknown source', 2, 'b'), (3, 2, 'bad name', 3, 'c')");
    }

private slots:
    void init() { openClinic(); }
    void cleanup() { closeClinic(); }

    void merge_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QList<QVariant>>("values");
        QTest::addColumn<QString>("merged");
        const QVariant null;
        QTest::newRow("two marks, two fields") << "X#-#Y" << QList<QVariant>{"a", "b"} << "X 'a'- 'b'Y";
        QTest::newRow("quote doubled") << "#." << QList<QVariant>{"O'Brien"} << " 'O''Brien'.";
        QTest::newRow("more marks than fields") << "#,#,#" << QList<QVariant>{"a"} << " 'a',,";
        QTest::newRow("no fields") << "a#b#" << QList<QVariant>{} << "ab";
        QTest::newRow("null then next") << "#|#" << QList<QVariant>{null, "b"} << " | 'b'";
        QTest::newRow("number") << "#" << QList<QVariant>{QVariant(12.0)} << " '12'";
        QTest::newRow("no marks") << "متن ساده" << QList<QVariant>{"a"} << "متن ساده";
    }
    void merge() {
        QFETCH(QString, body);
        QFETCH(QList<QVariant>, values);
        QFETCH(QString, merged);
        QCOMPARE(letters::merge(body, values), merged);
    }

    void valuesFromTheSource() {
        fixture();
        const QList<QVariant> v = mergeValues(d, 1, 123, {"family", "AGE", "name"});
        QCOMPARE(v.size(), 3);
        QCOMPARE(v.at(0).toString(), "O'Brien");
        QVERIFY(v.at(1).isNull());
        QCOMPARE(v.at(2).toString(), "علي");
        QCOMPARE(letters::merge("#:#:#", v), " 'O''Brien': : 'علي'");
        // A file without a row: every value NULL.
        const QList<QVariant> none = mergeValues(d, 1, 999, {"name", "family"});
        QCOMPARE(none.size(), 2);
        QVERIFY(none.at(0).isNull() && none.at(1).isNull());
        QCOMPARE(letters::merge("#,#,#", none), " , ,");
    }

    void namesNotInTheCatalogueAreRefused_data() {
        QTest::addColumn<qint64>("templateCode");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("message");
        QTest::newRow("source not in the database") << qint64(2) << QStringList{"name"} << kMsgNoSource;
        QTest::newRow("source with SQL in its name") << qint64(3) << QStringList{"name"} << kMsgNoSource;
        QTest::newRow("template without a source") << qint64(42) << QStringList{"name"} << kMsgNoSource;
        QTest::newRow("column not in the source") << qint64(1) << QStringList{"name", "phone"} << kMsgNoColumn.arg("phone");
        QTest::newRow("column with SQL in its name")
            << qint64(1) << QStringList{"name FROM bimar --"} << kMsgNoColumn.arg("name FROM bimar --");
    }
    void namesNotInTheCatalogueAreRefused() {
        QFETCH(qint64, templateCode);
        QFETCH(QStringList, columns);
        QFETCH(QString, message);
        fixture();
        try {
            mergeValues(d, templateCode, 123, columns);
            QFAIL("the merge was not refused");
        } catch (const MergeRefused &e) {
            QCOMPARE(e.message, message);
        }
        QVERIFY(db::hasTable(d, "bimar"));
    }

    // A letter without fields reads nothing: whatever its source, every "#" goes.
    void letterWithoutFieldsNeedsNoSource_data() {
        QTest::addColumn<qint64>("templateCode");
        QTest::newRow("source not in the database") << qint64(2);
        QTest::newRow("template without a field group") << qint64(42);
        QTest::newRow("source found") << qint64(1);
    }
    void letterWithoutFieldsNeedsNoSource() {
        QFETCH(qint64, templateCode);
        fixture();
        const QList<QVariant> none = mergeValues(d, templateCode, 123, {});
        QVERIFY(none.isEmpty());
        QCOMPARE(letters::merge("گواهي #، #.", none), "گواهي ، .");
    }

    // Two templates share a title: each is loaded and saved by its own number.
    void templatesByNumber() {
        fixture();
        db::exec(d, "INSERT INTO sub_g (code, code_g, name_n, code_view, matn) VALUES (4, 5, 'گواهي سلامت', 0, 'دوم')");
        const auto first = loadTemplate(d, 1);
        QVERIFY(first);
        QCOMPARE(first->parts.matn, "a");
        QCOMPARE(first->fieldGroup, 1);
        saveParts(d, 1, {"h", "o", "متن نو", "e", "r", "p"});
        QCOMPARE(loadTemplate(d, 1)->parts.matn, "متن نو");
        QCOMPARE(loadTemplate(d, 4)->parts.matn, "دوم");
        QVERIFY(!loadTemplate(d, 77));
        QVERIFY_THROWS_EXCEPTION(db::RowGone, saveParts(d, 77, {}));
    }

    void groupsAndNumbers() {
        db::exec(d, "INSERT INTO g_letter (code, name) VALUES (2, 'گواهي')");
        db::exec(d, "INSERT INTO g_letter (code, name) VALUES (3, 'ديگر')");
        QCOMPARE(nextTemplateCode(d), 1);
        Template n;
        n.group = 2;
        n.title = "اول";
        n.parts.matn = "متن";
        QCOMPARE(addTemplate(d, n), 1);
        n.title = "دوم";
        QCOMPARE(addTemplate(d, n), 2);
        n.group = 3;
        n.title = "ديگر";
        QCOMPARE(addTemplate(d, n), 3);
        QCOMPARE(nextTemplateCode(d), 4);
        const QList<Entry> list = templatesOfGroup(d, 2);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).name, "اول");
        QCOMPARE(list.at(1).code, 2);
        removeTemplate(d, 1, {});
        QCOMPARE(templatesOfGroup(d, 2).size(), 1);
        QCOMPARE(addTemplate(d, n), 4);
        QCOMPARE(groupName(d, 2).value_or("-"), "گواهي");
        QVERIFY(!groupName(d, 9));
    }

    void fieldsOfAFieldGroup() {
        fixture();
        const QList<Field> f = fieldsOf(d, 1);
        QCOMPARE(f.size(), 2);
        QCOMPARE(f.at(1).label, "نام خانوادگي");
        QCOMPARE(f.at(1).column, "family");
        QVERIFY(fieldsOf(d, 9).isEmpty());
    }

    void printout() {
        print::Layout layout = letterLayout();
        const Parts parts{"كلينيك دندانپزشكي", "گواهي سلامت دندان", "بدينوسيله گواهي مي شود 'علي' سالم است",
                          "دكتر الف", "پرونده", "ندارد"};
        const print::Document doc = letterDocument(layout, parts, "1403/05/07", {{14, true}});
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageLayout.orientation(), QPageLayout::Landscape);
        COMPARE_WITH_FILE(print::toText(doc), "expected_letter.txt");
        bool bold = false;
        for (const print::Placed &p : doc.pages.at(0).items)
            if (p.text == parts.header) bold = p.font.bold();
        QVERIFY(bold);
    }

    // Each memo's font reaches its label whole: family and italic as well as size and bold.
    void printoutKeepsTheMemosFonts() {
        print::Layout layout = letterLayout();
        const Parts parts{"سربرگ", "عنوان", "متن نامه", "امضا", "رونوشت", "پيوست"};
        const print::Document doc =
            letterDocument(layout, parts, "1403/05/07", {{}, {}, {16, false, "DejaVu Serif", true}, {10, true, "", false}});
        const print::Placed *body = nullptr, *sign = nullptr;
        for (const print::Placed &p : doc.pages.at(0).items) {
            if (p.text == parts.matn) body = &p;
            if (p.text == parts.emza) sign = &p;
        }
        QVERIFY(body && sign);
        QCOMPARE(body->font.family(), "DejaVu Serif");
        QVERIFY(body->font.italic());
        QCOMPARE(body->font.pointSizeF(), 16.0);
        QCOMPARE(sign->font.family(), layout.fontFamily);  // no family given: the layout's
        QVERIFY(!sign->font.italic());
        QVERIFY(sign->font.bold());
    }

    // A body of 13,500 characters prints every sentence, in order, on as many pages
    // as it needs; the enclosures at the foot of every page, the signature after the
    // body, nothing over anything and nothing past the bottom margin.
    void longLetterOnSeveralPages_data() {
        QTest::addColumn<int>("enclosures");  // lines of enclosures
        QTest::newRow("one enclosure") << 1;
        QTest::newRow("five enclosures") << 5;
    }
    void longLetterOnSeveralPages() {
        QFETCH(int, enclosures);
        QStringList attached;
        for (int k = 1; k <= enclosures; ++k) attached << QStringLiteral("پيوست %1: رونوشت شناسنامه").arg(k);
        QStringList sentences;
        for (int k = 1; k <= 250; ++k)
            sentences << QStringLiteral("اين جمله شماره %1 از متن بلند اين نامه است و بايد چاپ شود.").arg(k, 3, 10, QLatin1Char('0'));
        const QString body = sentences.join(QLatin1Char(' '));
        QVERIFY(body.size() >= 13500);
        print::Layout layout = letterLayout();
        const Parts parts{"كلينيك", "گواهي", body, "دكتر الف", "پرونده", attached.join(QLatin1Char('\n'))};
        const print::Document doc = letterDocument(layout, parts, "1403/05/07");
        QVERIFY(doc.pageCount() > 2);
        const QString fault = printcheck::overlapsOrOverruns(doc, layout.margins.bottom());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(printcheck::textsHolding(doc, QStringLiteral("جمله")), body);
        QCOMPARE(printcheck::textsHolding(doc, QStringLiteral("شناسنامه")).count(QStringLiteral("شناسنامه")),
                 enclosures * doc.pageCount());
        const QString text = print::toText(doc);
        QCOMPARE(text.count(QStringLiteral("دكتر الف")), 1);
        QVERIFY(text.indexOf(QStringLiteral("دكتر الف")) > text.indexOf(QStringLiteral("جمله شماره 250")));
    }

    // A part too long for its place goes on on the next page: every sentence of
    // the long heading, subject or enclosures prints once, in order, nothing over
    // anything and nothing past the bottom margin.
    void longPartsGoOnOnTheNextPage_data() {
        QTest::addColumn<int>("part");  // 0 heading, 1 subject, 5 enclosures
        QTest::addColumn<int>("sentences");
        QTest::newRow("heading of 60 sentences") << 0 << 60;
        QTest::newRow("subject of 2,700 characters") << 1 << 100;
        QTest::newRow("enclosures of 1,790 characters") << 5 << 66;
        QTest::newRow("enclosures of 150 sentences") << 5 << 150;
    }
    void longPartsGoOnOnTheNextPage() {
        QFETCH(int, part);
        QFETCH(int, sentences);
        QStringList said;
        for (int k = 1; k <= sentences; ++k) said << QStringLiteral("بند %1 اين قسمت بلند است.").arg(k, 3, 10, QLatin1Char('0'));
        const QString text = said.join(QLatin1Char(' '));
        QStringList parts{"كلينيك", "گواهي", "متن نامه", "دكتر الف", "پرونده", "ندارد"};
        parts[part] = text;
        print::Layout layout = letterLayout();
        const print::Document doc =
            letterDocument(layout, {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]}, "1403/05/07");
        const QString fault = printcheck::overlapsOrOverruns(doc, layout.margins.bottom());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(printcheck::textsHolding(doc, QStringLiteral("قسمت بلند")), text);
        const QString all = print::toText(doc);
        QCOMPARE(all.count(QStringLiteral("متن نامه")), part == 2 ? 0 : 1);
        QCOMPARE(all.count(QStringLiteral("دكتر الف")), 1);
    }

    // A subject that fills the first page down to its enclosures: the body, the
    // signature and the copies go on below it or on the next page, where a subject
    // taller than half a page is not printed again; measured as printed, no text lies
    // over another or comes close to it, and every part prints once. The sentences
    // (%1 their number, %2 a name as wide as a text column takes) bring the subject's
    // foot to just above the enclosures, where one line of the body does not fit; the
    // sixty of the printouts walk's letter leave room for it.
    void subjectFillingTheFirstPage_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("sentences");
        QTest::addColumn<QString>("marker");  // a word of every sentence, of no other part
        const QString named = QStringLiteral("%2 جمله %1."), plain = QStringLiteral("بند %1 اين قسمت بلند است.");
        for (int n : {34, 35, 36, 60}) QTest::newRow(qPrintable(QStringLiteral("%1 named sentences").arg(n))) << named << n << "جمله";
        for (int n : {98, 100, 103}) QTest::newRow(qPrintable(QStringLiteral("%1 short sentences").arg(n))) << plain << n << "قسمت";
    }
    void subjectFillingTheFirstPage() {
        QFETCH(QString, sentence);
        QFETCH(int, sentences);
        QFETCH(QString, marker);
        QStringList said;
        for (int k = 1; k <= sentences; ++k) said << QString(sentence).replace("%2", wideText(60).trimmed()).arg(k);
        const QString subject = said.join(QLatin1Char(' '));
        print::Layout layout = letterLayout();
        const print::Document doc = letterDocument(layout, {"سربرگ", subject, "متن", "امضا", "رونوشت", "پيوست"}, "1403/05/07");
        QString fault = printcheck::overlapsOrOverruns(doc, layout.margins.bottom());
        if (fault.isEmpty()) fault = printcheck::crowded(doc);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(printcheck::textsHolding(doc, marker), subject);
        const QString all = print::toText(doc);
        QCOMPARE(all.count(QStringLiteral("متن")), 1);
        QCOMPARE(all.count(QStringLiteral("امضا")), 1);
        QCOMPARE(all.count(QStringLiteral("پيوست")), doc.pageCount());
    }
};

CLINIC_TEST_MAIN(TestLetters)
#include "tst_letters.moc"
