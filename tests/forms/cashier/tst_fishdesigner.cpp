// The receipt template editor: a small template opened, its items changed, added
// and deleted, saved and read back; a malformed or unwritable file gives a message.
#include "core/print/fishtemplate.h"
#include "dialogs.h"
#include "forms/cashier/TfishDesigner.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

namespace {
// Columns of the editor's table.
enum { Name, Text, Left, Top, Width, Height, Font, Size, Bold };

// A small template: an 80 by 60 page with margins, a centred text, a dotted line, and a bold
// Tahoma text at Left 10, Top 12, Width 40, Height 6; the tests edit the third item, row 2.
const QByteArray kSmall =
    "<TfrxReport><TfrxReportPage PaperWidth=\"80\" PaperHeight=\"60\" LeftMargin=\"5\" RightMargin=\"5\" "
    "TopMargin=\"4\" BottomMargin=\"3\">"
    "<TfrxMemoView Name=\"MarkazName\" Left=\"0\" Top=\"0\" Width=\"70\" Height=\"7\" Font.Name=\"zar\" "
    "Font.Height=\"15\" HAlign=\"haCenter\" Text=\"[VMarkazName]\"/>"
    "<TfrxLineView Name=\"Line1\" Left=\"0\" Top=\"8\" Width=\"70\" Height=\"0\" Frame.Style=\"fsDot\"/>"
    "<TfrxMemoView Name=\"memPar\" Left=\"10\" Top=\"12\" Width=\"40\" Height=\"6\" Font.Name=\"Tahoma\" "
    "Font.Height=\"20\" Font.Style=\"1\" Text=\"[VPar]\"/>"
    "</TfrxReportPage></TfrxReport>";
}  // namespace

// Drives the receipt template editor on files written to a temporary folder that is deleted with
// the test object.
class TestFishDesigner : public FormTest {
    Q_OBJECT
    QTemporaryDir dir;

    // Returns an empty path when the file cannot be made, so the test then works on a path that
    // does not exist.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(bytes);
        return path;
    }
    static TfishDesigner &e() { return fishDesigner(); }
    // Assumes the table holds an item in every cell, including the ones a line cannot edit.
    static void set(int row, int column, const QString &text) { e().Items->item(row, column)->setText(text); }
    static QString cell(int row, int column) { return e().Items->item(row, column)->text(); }
    // Opens path in the editor, runs edit on it as it shows, and closes it.
    static ShownDialog open(DialogRecorder &dialogs, const QString &path, std::function<void()> edit) {
        dialogs.script({DialogRecorder::visible(DialogRecorder::then([edit](QDialog &) { edit(); }, DialogRecorder::reject()))});
        e().Edit(path);
        return dialogs.shown().value(0);
    }

private slots:
    void opensTheItems() {
        DialogRecorder dialogs;
        const QString path = write("open.fr3", kSmall);
        QStringList names, texts;
        open(dialogs, path, [&] {
            // The comma operator adds the row's name and text in one statement, so both lists keep
            // the table's order.
            for (int r = 0; r < e().Items->rowCount(); ++r) names << cell(r, Name), texts << cell(r, Text);
            QCOMPARE(cell(2, Font), QString("Tahoma"));
            QCOMPARE(cell(2, Size), QString("20"));
            // Font.Style "1" in the file is shown as "1" in the Bold column.
            QCOMPARE(cell(2, Bold), QString("1"));
            QCOMPARE(cell(2, Left), QString("10"));
            // A line has no text, font or size to edit.
            QVERIFY(!(e().Items->item(1, Text)->flags() & Qt::ItemIsEditable));
            // The preview is drawn as soon as the file opens, before any cell is edited.
            QVERIFY(!e().Preview->pixmap().isNull());
        });
        QCOMPARE(dialogs.names(), QStringList{"TfishDesigner"});
        QCOMPARE(names, (QStringList{"MarkazName", "Line1", "memPar"}));
        QCOMPARE(texts[0], QString("[VMarkazName]"));
        QCOMPARE(e().fileName(), path);
    }

    void changedItemIsSavedAndReadBack() {
        DialogRecorder dialogs;
        const QString path = write("change.fr3", kSmall);
        QImage before, after;
        open(dialogs, path, [&] {
            before = e().Preview->pixmap().toImage();
            set(2, Text, QStringLiteral("مبلغ: [VPar] ريال"));
            set(2, Left, "15.5");
            set(2, Size, "14");
            set(2, Bold, "0");
            // Taken right after the edits and before the save, so a difference from before shows
            // the table edits themselves redraw the preview.
            after = e().Preview->pixmap().toImage();
            // F3 saves while the editor is still open; no message box is expected after it.
            pressKey(&e(), Qt::Key_F3);
        });
        QVERIFY(before != after);  // the preview follows the table
        QCOMPARE(dialogs.names(), QStringList{"TfishDesigner"});  // saved without a message
        const receipt::Template t = receipt::readTemplate(path);
        // Page size and margins were never in the table, yet the save keeps them.
        QCOMPARE(t.paperHeight, 60.0);
        QCOMPARE(t.topMargin, 4.0);
        QCOMPARE(t.items.size(), 3);
        const receipt::TemplateItem &par = t.items[2];
        QCOMPARE(par.text, QString("مبلغ: [VPar] ريال"));
        QCOMPARE(par.left, 15.5);
        // Top was not edited and keeps 12; the Size column's 14 is saved as the font height.
        QCOMPARE(par.top, 12.0);
        QCOMPARE(par.fontName, QString("Tahoma"));
        QCOMPARE(par.fontHeight, 14);
        QVERIFY(!par.bold);
        // The untouched items keep everything.
        QCOMPARE(t.items[0].alignment, Qt::AlignHCenter);
        QCOMPARE(t.items[0].fontHeight, 15);
        QCOMPARE(t.items[1].kind, receipt::TemplateItem::Kind::Line);
        QVERIFY(t.items[1].dotted);
    }

    // A number outside the range the template's reader takes is refused with a
    // message naming it, and nothing is written: the file keeps the old value and
    // opens again.
    void badNumbersKeepTheOldValue_data() {
        // saved is the value the file must hold after the save: the typed number if it is taken,
        // else the old one.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("saved");
        QTest::newRow("letters") << int(Left) << "abc" << 10.0;
        QTest::newRow("negative") << int(Left) << "-3" << 10.0;
        QTest::newRow("empty") << int(Left) << "" << 10.0;
        // Blanks around a number are trimmed, so " 22 " is saved as 22.
        QTest::newRow("number with blanks") << int(Left) << " 22 " << 22.0;
        // 10000 is still taken while 20000 is refused, so 10000 is the largest value the checks
        // allow here.
        QTest::newRow("largest") << int(Left) << "10000" << 10000.0;
        QTest::newRow("too large") << int(Left) << "20000" << 10.0;
        QTest::newRow("width in exponent form") << int(Width) << "1e5" << 40.0;
        QTest::newRow("width infinite") << int(Width) << "inf" << 40.0;
        QTest::newRow("not a number") << int(Top) << "nan" << 12.0;
        QTest::newRow("font size too large") << int(Size) << "20001" << 20.0;
    }
    void badNumbersKeepTheOldValue() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, saved);
        DialogRecorder dialogs;
        const QString path = write("numbers.fr3", kSmall);
        open(dialogs, path, [&] {
            set(2, column, typed);
            e().SaveClick();
        });
        // A row counts as refused when the expected value differs from the typed number: "abc" and
        // "" read as 0, not 10; "-3" is not 10; "nan" equals nothing; " 22 " reads 22 and is
        // taken.
        const bool refused = saved != typed.trimmed().toDouble();
        if (refused) {
            QCOMPARE(dialogs.names(), (QStringList{"TfishDesigner", "ErrorBox"}));
            // The message quotes the trimmed text between « and ».
            QVERIFY2(dialogs.last().text.contains(QStringLiteral("«%1»").arg(typed.trimmed())), qPrintable(dialogs.last().text));
        } else {
            QCOMPARE(dialogs.names(), QStringList{"TfishDesigner"});
        }
        const receipt::TemplateItem item = receipt::readTemplate(path).items[2];  // the file still opens
        // Indexed by the column enum: Left to Height give the item's sizes and Size its font
        // height; Name, Text and Font are placeholders that no row uses.
        const double values[] = {0, 0, item.left, item.top, item.width, item.height, 0, double(item.fontHeight)};
        QCOMPARE(values[column], saved);
    }

    // The preview is drawn at screen size whatever the page's size.
    void previewOfAHugePageIsScreenSized() {
        DialogRecorder dialogs;
        QByteArray huge = kSmall;
        // A 10000 by 10000 page, to show the preview does not grow with the page.
        huge.replace("PaperWidth=\"80\" PaperHeight=\"60\"", "PaperWidth=\"10000\" PaperHeight=\"10000\"");
        const QString path = write("huge.fr3", huge);
        QSize shown;
        open(dialogs, path, [&] {
            shown = e().Preview->pixmap().size();
            set(2, Left, "5000");
        });
        QVERIFY(!shown.isEmpty());
        // Both sides of the drawn preview stay at 1000 pixels or less, even after an item is moved
        // to 5000.
        QVERIFY2(shown.width() <= 1000 && shown.height() <= 1000, qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        // The editor was rejected without a save, so the file keeps the huge width.
        QCOMPARE(receipt::readTemplate(path).paperWidth, 10000.0);
    }

    void addAndDelete() {
        DialogRecorder dialogs;
        const QString path = write("add.fr3", kSmall);
        open(dialogs, path, [&] {
            // F2 adds a text row at the end and makes it current, so it is row 3.
            pressKey(&e(), Qt::Key_F2);
            QCOMPARE(e().Items->rowCount(), 4);
            QCOMPARE(e().Items->currentRow(), 3);
            set(3, Text, "[Vname] [VRid]");
            e().Items->setCurrentCell(1, Name);  // the line
            // F8 deletes the current row, here the line, so the saved items keep the order
            // MarkazName, memPar and the new one, named Memo4.
            pressKey(&e(), Qt::Key_F8);
            QCOMPARE(e().Items->rowCount(), 3);
            e().SaveClick();
        });
        const receipt::Template t = receipt::readTemplate(path);
        QStringList names;
        for (const receipt::TemplateItem &i : t.items) names << i.name;
        QCOMPARE(names, (QStringList{"MarkazName", "memPar", "Memo4"}));
        QCOMPARE(t.items[2].text, QString("[Vname] [VRid]"));
        QCOMPARE(t.items[2].kind, receipt::TemplateItem::Kind::Text);
    }

    // Text typed into a cell whose editor is still open is saved, by the save's key
    // pressed in the editor and by its button: the save hands the editor's text to
    // the cell first, as leaving the cell does.
    void textTypedInAnOpenCellIsSaved_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F3") << true;
        QTest::newRow("button") << false;
    }
    void textTypedInAnOpenCellIsSaved() {
        QFETCH(bool, byKey);
        DialogRecorder dialogs;
        const QString path = write(byKey ? "typed-key.fr3" : "typed-button.fr3", kSmall);
        open(dialogs, path, [&] {
            // The new row opens with the Text column current, and its cell holds "[Vname]".
            pressKey(&e(), Qt::Key_F2);
            QCOMPARE(e().Items->currentColumn(), int(Text));
            focusOn(e().Items);
            // The typed letter opens the cell's editor and replaces the cell's text, so the later
            // letters spell TYPEDTEXT.
            typeText(e().Items, "T");  // typing on the cell opens its editor
            QWidget *editor = QApplication::focusWidget();
            QVERIFY(editor && e().Items->isAncestorOf(editor) && editor != e().Items);
            typeText(editor, "YPEDTEXT");
            QCOMPARE(cell(3, Text), QString("[Vname]"));  // still in the editor
            if (byKey) pressKey(editor, Qt::Key_F3);
            else QTest::mouseClick(e().findChild<QToolButton *>("But_save"), Qt::LeftButton);
            // Both ways of saving hand the open editor's text to the cell before writing, so the
            // file holds TYPEDTEXT.
            QCOMPARE(cell(3, Text), QString("TYPEDTEXT"));
        });
        QCOMPARE(dialogs.names(), QStringList{"TfishDesigner"});
        const receipt::Template t = receipt::readTemplate(path);
        QCOMPARE(t.items.size(), 4);
        QCOMPARE(t.items[3].text, QString("TYPEDTEXT"));
    }

    void missingFileStartsEmpty() {
        DialogRecorder dialogs;
        const QString path = dir.filePath("new.fr3");
        open(dialogs, path, [&] {
            // A file that does not exist opens with no rows and no error box.
            QCOMPARE(e().Items->rowCount(), 0);
            e().AddTextClick();
            e().SaveClick();
        });
        QVERIFY(QFile::exists(path));
        const receipt::Template t = receipt::readTemplate(path);
        // The new file is written with a paper width of 80.
        QCOMPARE(t.paperWidth, 80.0);
        QCOMPARE(t.items.size(), 1);
    }

    void malformedFileIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not xml") << QByteArray("this is not a template");
        // Half of kSmall, so the XML ends part way through an element.
        QTest::newRow("cut short") << kSmall.left(kSmall.size() / 2);
        QTest::newRow("another document") << QByteArray("<html><body/></html>");
    }
    void malformedFileIsRefused() {
        QFETCH(QByteArray, bytes);
        DialogRecorder dialogs;
        const QString path = write("bad.fr3", bytes);
        dialogs.script({DialogRecorder::accept()});
        // The editor is never shown: Edit returns Rejected after one error box that names the
        // path.
        QCOMPARE(e().Edit(path), int(QDialog::Rejected));
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});  // the editor never opens
        QVERIFY2(dialogs.last().text.contains(path), qPrintable(dialogs.last().text));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The refused file is left as it was read.
        QCOMPARE(f.readAll(), bytes);  // left as it was
    }

    void unwritableFileSaysSo() {
        DialogRecorder dialogs;
        // The folder does not exist, so the save cannot create the file.
        const QString path = dir.filePath("no-such-folder/fish.fr3");
        // The first answer saves inside the open editor; the error box raised by that save takes
        // the second answer, and then the editor is rejected.
        dialogs.script({DialogRecorder::then([](QDialog &) { e().SaveClick(); }, DialogRecorder::reject()),
                        DialogRecorder::accept()});
        e().Edit(path);
        QCOMPARE(dialogs.names(), (QStringList{"TfishDesigner", "ErrorBox"}));
        QCOMPARE(dialogs.last().text, QString("فايل \"%1\" ذخيره نشد").arg(path));
    }

    void defaultFileInTheWorkingFolder() {
        DialogRecorder dialogs;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        write("fish.fr3", kSmall);
        dialogs.script({DialogRecorder::reject()});
        // With no path given, Edit takes fish.fr3 from the working folder; the folder is restored
        // before the checks.
        e().Edit();
        QDir::setCurrent(old);
        // Compared as QFileInfo so a relative or differently written path to the same file still
        // matches.
        QCOMPARE(QFileInfo(e().fileName()), QFileInfo(dir.filePath("fish.fr3")));
        // The table still holds the three items after the editor is closed.
        QCOMPARE(e().Items->rowCount(), 3);
    }
};

CLINIC_TEST_MAIN(TestFishDesigner)
#include "tst_fishdesigner.moc"
