#include "dialogs.h"
#include "forms/reception/TDandan.h"
#include "formtest.h"
#include "testmain.h"

#include <QImage>
#include <QTemporaryDir>

using teeth::Quadrant;

namespace {
const QStringList kQuadrantNames = {"UL", "UR", "DL", "DR"};

Quadrant quadrantNamed(const QString &name) { return Quadrant(kQuadrantNames.indexOf(name)); }

// Runs one step on the open chart: "click UL 3" clicks tooth 3 of the upper-left
// quadrant; "type DR 5" types 5 in E_DR and presses Enter.
void step(TDandan &chart, const QString &what) {
    const QStringList p = what.split(' ');
    const Quadrant q = quadrantNamed(p[1]);
    if (p[0] == "click") {
        chart.toothButton(q, p[2].toInt())->click();
        return;
    }
    QLineEdit *box = control<QLineEdit>(&chart, "E_" + p[1]);
    typeText(box, p[2]);
    pressKey(box, Qt::Key_Return);
}
}  // namespace

class TestDandan : public FormTest {
    Q_OBJECT
private slots:
    void theForm() {
        TDandan &chart = Dandan();
        QCOMPARE(chart.objectName(), QString("TDandan"));
        QCOMPARE(chart.windowTitle(), QString("انتخاب دندان"));
        QCOMPARE(chart.layoutDirection(), Qt::RightToLeft);
        for (int i = 1; i <= 32; ++i) {
            auto *b = control<QToolButton>(&chart, QString("SpeedButton%1").arg(i));
            QVERIFY(b);
            QCOMPARE(b->text(), QString::number((i - 1) % 8 + 1));
        }
        for (const QString &q : kQuadrantNames) {
            QVERIFY(control<QLineEdit>(&chart, "E_" + q));
            // Drawn as seen: the left quadrants left of the midline, tooth 1 nearest to it.
            const bool left = q.endsWith('L');
            QToolButton *one = chart.toothButton(quadrantNamed(q), 1), *eight = chart.toothButton(quadrantNamed(q), 8);
            QCOMPARE(one->x() < chart.width() / 2, left);
            QCOMPARE(eight->x() < one->x(), left);
        }
        QCOMPARE(control<QPushButton>(&chart, "But_exit")->text(), QString("خروج"));
    }

    // Picks made by clicking and typing, read back merged into the reception boxes.
    void picksMerged_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("boxes");   // UL, UR, DL, DR before
        QTest::addColumn<QStringList>("merged");  // after
        const QStringList empty{"", "", "", ""};
        QTest::newRow("nothing picked: four lists of nothing") << QStringList{} << empty << empty;
        QTest::newRow("one tooth per quadrant")
            << QStringList{"click UL 1", "click UR 2", "click DL 3", "click DR 4"} << empty << QStringList{"1", "2", "3", "4"};
        QTest::newRow("tooth 3 upper left picked twice is unpicked")
            << QStringList{"click UL 3", "click UL 3"} << empty << empty;
        QTest::newRow("clicked out of order, listed ascending")
            << QStringList{"click UR 5", "click UR 1", "click UR 3"} << empty << QStringList{"", "1,3,5", "", ""};
        QTest::newRow("typed teeth") << QStringList{"type DR 7", "type DR 2"} << empty << QStringList{"", "", "", "2,7"};
        QTest::newRow("typing a picked tooth unpicks it")
            << QStringList{"click DL 6", "type DL 6", "type DL 1"} << empty << QStringList{"", "", "1", ""};
        QTest::newRow("9 typed toggles nothing") << QStringList{"type UL 9"} << empty << empty;
        QTest::newRow("merged without duplicates")
            << QStringList{"click UL 3", "click UL 5", "click DR 8"} << QStringList{"1,3", "2", "", "8"}
            << QStringList{"1,3,5", "2", "", "8"};
        QTest::newRow("the boxes keep what they held")
            << QStringList{"click UR 1"} << QStringList{"4", "6,2", "7", "5"} << QStringList{"4", "6,2,1", "7", "5"};
    }
    void picksMerged() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, merged);
        TDandan &chart = Dandan();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                for (const QString &s : steps) step(chart, s);
            },
            DialogRecorder::click("But_exit"))});
        chart.Show();
        QCOMPARE(dialogs.names(), QStringList{"TDandan"});
        for (int q = 0; q < 4; ++q) {
            QCOMPARE(chart.mergedText(Quadrant(q), boxes[q]), merged[q]);
            // The arrays: element i-1 is i exactly for the picked teeth, marked on the chart.
            for (int tooth = 1; tooth <= 8; ++tooth) {
                const int element = chart.picks(Quadrant(q))[tooth - 1];
                QVERIFY(element == 0 || element == tooth);
                QCOMPARE(!chart.toothButton(Quadrant(q), tooth)->icon().isNull(), element != 0);
            }
        }
    }

    // Any text that is not a tooth number is emptied at once; the box keeps the focus.
    void typedEntries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("9") << "9" << "";
        QTest::newRow("0") << "0" << "";
        QTest::newRow("letter") << "a" << "";
        QTest::newRow("tooth") << "4" << "4";
    }
    void typedEntries() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        TDandan &chart = Dandan();
        DialogRecorder dialogs;
        QString text;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                typeText(chart.E_UL, typed);
                text = chart.E_UL->text();
            },
            DialogRecorder::reject())});
        chart.Show();
        QCOMPARE(text, left);
        QCOMPARE(chart.ToothUL, teeth::Picks{});
    }

    // Enter in an empty box moves on: E_UR, E_UL, E_DR, E_DL, then the exit button;
    // Enter on a tooth number toggles and keeps the focus; Esc closes the chart.
    void enterAndEscape() {
        TDandan &chart = Dandan();
        DialogRecorder dialogs;
        QStringList focus;
        auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                focus << focused();
                typeText(chart.E_UR, "2");
                pressKey(chart.E_UR, Qt::Key_Return);
                focus << focused() + ":" + chart.E_UR->text();
                for (QLineEdit *box : {chart.E_UR, chart.E_UL, chart.E_DR, chart.E_DL}) {
                    pressKey(box, Qt::Key_Return);
                    focus << focused();
                }
            },
            DialogRecorder::press(Qt::Key_Escape)))});
        chart.Show();
        QCOMPARE(focus, (QStringList{"E_UR", "E_UR:", "E_UL", "E_DR", "E_DL", "But_exit"}));
        QVERIFY(!chart.isVisible());
        QCOMPARE(chart.quadrantText(teeth::UR), QString("2"));
    }

    // Each showing starts with nothing picked and empty boxes; Esc leaves zeros when
    // nothing was picked.
    void showingStartsClean() {
        TDandan &chart = Dandan();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then([&](QDialog &) { step(chart, "click DL 2"); chart.E_DR->setText("5"); },
                                             DialogRecorder::reject())});
        chart.Show();
        QCOMPARE(chart.quadrantText(teeth::DL), QString("2"));
        bool clean = false;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                clean = chart.E_DR->text().isEmpty() && chart.toothButton(teeth::DL, 2)->icon().isNull();
            },
            DialogRecorder::press(Qt::Key_Escape))});
        chart.Show();
        QVERIFY(clean);
        for (int q = 0; q < 4; ++q) QCOMPARE(chart.picks(Quadrant(q)), teeth::Picks{});
    }

    // A preset showing starts from a box's teeth; unpicking one removes it from the list.
    void presetFromBox() {
        TDandan &chart = Dandan();
        DialogRecorder dialogs;
        bool marked = false;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                marked = !chart.toothButton(teeth::UL, 4)->icon().isNull();
                step(chart, "click UL 4");
                step(chart, "click UL 6");
            },
            DialogRecorder::reject())});
        chart.Preset(teeth::UL, "2,4");
        chart.Show();
        QVERIFY(marked);
        QCOMPARE(chart.quadrantText(teeth::UL), QString("2,6"));
        // The preset holds for one showing only.
        dialogs.script({DialogRecorder::reject()});
        chart.Show();
        QCOMPARE(chart.quadrantText(teeth::UL), QString());
    }

    // The program draws its own mark; a "check.bmp" in the folder replaces it.
    void toothGlyph() {
        QTemporaryDir dir;
        const QPixmap own = TDandan::LoadToothGlyph(dir.path());
        QVERIFY(!own.isNull());
        QCOMPARE(own.toImage(), TDandan::defaultGlyph().toImage());
        QImage file(12, 10, QImage::Format_RGB32);
        file.fill(Qt::red);
        QVERIFY(file.save(dir.filePath("check.bmp")));
        const QPixmap loaded = TDandan::LoadToothGlyph(dir.path());
        QCOMPARE(loaded.size(), QSize(12, 10));
        QCOMPARE(loaded.toImage().pixelColor(3, 3), QColor(Qt::red));
    }
};

CLINIC_TEST_MAIN(TestDandan)
#include "tst_dandan.moc"
