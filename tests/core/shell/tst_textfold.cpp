/*
 * Checks the folding that lets a typed name fragment find a stored name whichever of the two yeh
 * and two kaf forms either side uses. textfold::contains matches the fragment anywhere in the text
 * and compares Latin letters without case. textfold::isFilterChar decides which single characters
 * a filter box accepts. NameFilterProxy applies the same matching to a model: it finds the name
 * column by its header and filters rows on that column alone.
 */
#include "core/shell/namefilter.h"
#include "core/shell/textfold.h"
#include "testmain.h"

#include <QStandardItemModel>

class TestTextfold : public QObject {
    Q_OBJECT
private slots:
    void contains_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("arabic yeh typed, persian stored") << "علی رضایی" << "علي" << true;
        QTest::newRow("persian yeh typed, arabic stored") << "علي رضايي" << "رضایی" << true;
        QTest::newRow("persian kaf typed, arabic stored") << "كريمي" << "کریم" << true;
        QTest::newRow("arabic kaf typed, persian stored") << "کاظمی" << "كاظ" << true;
        QTest::newRow("anywhere in the name") << "محمد احمدي" << "احمد" << true;
        QTest::newRow("no match") << "محمد احمدي" << "حسن" << false;
        QTest::newRow("latin without case") << "Root Canal" << "canal" << true;
        // An empty typed text matches any name, so an empty filter shows every row.
        QTest::newRow("empty matches") << "هر نامي" << "" << true;
        // Folding joins only the two yeh forms and the two kaf forms; heh stays a distinct letter.
        QTest::newRow("heh is not yeh") << "علي" << "عله" << false;
    }
    void contains() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        QCOMPARE(textfold::contains(text, typed), match);
    }

    // Each row is one character and whether a filter box takes it. Taken: the run from alef to
    // Arabic yeh with everything inside it, the Persian letters and alef madda outside that run,
    // blanks, Latin letters and ASCII digits. Refused: hamza, the Arabic comma, punctuation,
    // Persian digits and the fatha mark.
    void filterChars_data() {
        QTest::addColumn<QString>("c");
        QTest::addColumn<bool>("taken");
        QTest::newRow("alef, first of the range") << "ا" << true;
        QTest::newRow("arabic yeh, last of the range") << "ي" << true;
        QTest::newRow("multiplication sign inside the range") << "×" << true;
        QTest::newRow("peh") << "پ" << true;
        QTest::newRow("tcheh") << "چ" << true;
        QTest::newRow("jeh") << "ژ" << true;
        QTest::newRow("gaf") << "گ" << true;
        QTest::newRow("alef madda") << "آ" << true;
        QTest::newRow("waw hamza") << "ؤ" << true;
        QTest::newRow("persian kaf") << "ک" << true;
        QTest::newRow("persian yeh") << "ی" << true;
        QTest::newRow("blank") << " " << true;
        QTest::newRow("latin") << "Q" << true;
        QTest::newRow("digit") << "7" << true;
        QTest::newRow("hamza below the range") << "ء" << false;
        QTest::newRow("arabic comma") << "،" << false;
        QTest::newRow("full stop") << "." << false;
        QTest::newRow("percent") << "%" << false;
        QTest::newRow("persian digit") << "۷" << false;
        QTest::newRow("fatha after the range") << "َ" << false;
    }
    void filterChars() {
        QFETCH(QString, c);
        QFETCH(bool, taken);
        // Only the first QChar of each row is tested; the fatha is a single combining code unit.
        QCOMPARE(textfold::isFilterChar(c.at(0)), taken);
    }

    void proxyFiltersByNameColumn() {
        // The code column comes first and the name column is headed in upper case, so the proxy
        // has to find the name by header and leave the codes alone.
        QStandardItemModel m(0, 2);
        m.setHorizontalHeaderLabels({"code", "NAME"});
        const QStringList names{"كريمي", "کاظمی", "رضايي", "Karimi"};
        for (int i = 0; i < names.size(); ++i)
            m.appendRow({new QStandardItem(QString::number(i + 1)), new QStandardItem(names[i])});
        NameFilterProxy p;
        p.setSourceModel(&m);
        // The header is matched without case, so "name" finds NAME in column 1.
        QCOMPARE(p.sourceColumn("name"), 1);
        QCOMPARE(p.rowCount(), 4);
        // ک matches كريمي through the Arabic kaf and کاظمی through the Persian one; Karimi has no
        // such letter.
        p.setFilterText("ک");  // both kafs
        QCOMPARE(p.rowCount(), 2);
        // Two Persian yehs match only رضايي, which stores two Arabic ones; کاظمی ends in a single
        // yeh.
        p.setFilterText("یی");  // Persian yeh typed, Arabic stored
        QCOMPARE(p.rowCount(), 1);
        QCOMPARE(p.index(0, 1).data().toString(), QString("رضايي"));
        p.setFilterText("1");  // codes are not searched
        QCOMPARE(p.rowCount(), 0);
        p.setFilterText("");
        QCOMPARE(p.rowCount(), 4);
    }
};

CLINIC_TEST_MAIN(TestTextfold)
#include "tst_textfold.moc"
