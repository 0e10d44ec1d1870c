/*
 * Checks the helpers that turn typed tooth text into picks of the teeth and back. A Picks value
 * holds tooth t in slot t-1 and zero in every other slot, as picked builds it. Text is read into
 * picks or into an ordered list, and picks are written back as comma-joined text or merged into
 * what a box already shows. Single typed teeth and toggling are checked too, mostly through data
 * rows with one rule per row.
 */
#include "core/reception/teeth.h"
#include "testmain.h"

// Lets Picks serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(teeth::Picks)

namespace {
// Starts from all zeros and stores each tooth t at index t-1, so {5, 1, 3} fills slots 0, 2 and 4
// whatever order the list gives.
teeth::Picks picked(std::initializer_list<int> list) {
    teeth::Picks p{};
    for (int t : list) p[t - 1] = t;
    return p;
}
}  // namespace

class TestTeeth : public QObject {
    Q_OBJECT
private slots:
    void merge_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<teeth::Picks>("picks");
        QTest::addColumn<QString>("merged");
        QTest::newRow("empty box, one pick") << "" << picked({3}) << "3";
        QTest::newRow("empty box, picks ascending") << "" << picked({5, 1, 3}) << "1,3,5";
        QTest::newRow("appended after the box") << "2" << picked({1, 7}) << "2,1,7";
        // Box entries stay first, trimmed and in their own order, with empty and repeated entries
        // dropped and the Arabic comma read as a separator; picked teeth not yet named follow in
        // ascending order, e.g. "1,3" with 3 and 5 picked gives "1,3,5".
        QTest::newRow("a tooth already named is not added again") << "1,3" << picked({3, 5}) << "1,3,5";
        QTest::newRow("all already named") << "5,3,1" << picked({1, 3, 5}) << "5,3,1";
        QTest::newRow("box repeats dropped") << "3,3" << picked({4}) << "3,4";
        QTest::newRow("blanks and empty entries of the box") << " 1 ,, 2 " << picked({8}) << "1,2,8";
        QTest::newRow("arabic comma in the box") << "1،2" << picked({2}) << "1,2";
        // With nothing picked the box comes back untouched, blanks and repeats included.
        QTest::newRow("nothing picked keeps the box as it is") << " 1 ,1" << picked({}) << " 1 ,1";
        QTest::newRow("nothing picked, empty box") << "" << picked({}) << "";
        QTest::newRow("every tooth fits in 15 characters") << "" << picked({1, 2, 3, 4, 5, 6, 7, 8}) << "1,2,3,4,5,6,7,8";
        QTest::newRow("other entries of the box kept") << "9" << picked({1}) << "9,1";
    }
    void merge() {
        QFETCH(QString, box);
        QFETCH(teeth::Picks, picks);
        QFETCH(QString, merged);
        QCOMPARE(teeth::merge(box, picks), merged);
    }

    void parseList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("teeth");
        QTest::newRow("empty") << "" << QList<int>{};
        QTest::newRow("plain") << "1,3,5" << QList<int>{1, 3, 5};
        QTest::newRow("order kept") << "5,1" << QList<int>{5, 1};
        QTest::newRow("duplicates once") << "2,2,4,2" << QList<int>{2, 4};
        QTest::newRow("blanks as separators") << "1 2  3" << QList<int>{1, 2, 3};
        // Only 1 to 8 count as teeth here: 0, 9, 12 and "a" are skipped.
        QTest::newRow("out of range and words left out") << "0,9,12,a,4" << QList<int>{4};
    }
    void parseList() {
        QFETCH(QString, text);
        QFETCH(QList<int>, teeth);
        QCOMPARE(teeth::parseList(text), teeth);
        // A list text read back into picks gives the ascending list of the same teeth.
        QList<int> sorted = teeth;
        std::sort(sorted.begin(), sorted.end());
        QStringList expected;
        for (int t : sorted) expected << QString::number(t);
        // E.g. "5,1" gives "1,5", "2,2,4,2" gives "2,4", "0,9,12,a,4" gives "4" and "" gives "".
        QCOMPARE(teeth::listText(teeth::picksFromText(text)), expected.join(','));
    }

    void toothNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tooth");  // 0: not a tooth
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("8") << "8" << 8;
        QTest::newRow("with blanks") << " 4 " << 4;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("9") << "9" << 0;
        QTest::newRow("two digits") << "12" << 0;
        QTest::newRow("letter") << "a" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("sign") << "-3" << 0;
    }
    void toothNumber() {
        QFETCH(QString, typed);
        QFETCH(int, tooth);
        // value_or(0) maps "not a tooth" onto the 0 the data rows use.
        QCOMPARE(teeth::toothNumber(typed).value_or(0), tooth);
    }

    void toggleTwiceUnpicks() {
        teeth::Picks p{};
        teeth::toggle(p, 3);
        QCOMPARE(p, picked({3}));
        teeth::toggle(p, 3);
        QCOMPARE(p, picked({}));
        // Numbers outside 1 to 8 leave the picks as they were.
        teeth::toggle(p, 9);
        teeth::toggle(p, 0);
        QCOMPARE(p, picked({}));
    }
};

CLINIC_TEST_MAIN(TestTeeth)
#include "tst_teeth.moc"
