// Start-up as the program does it: title, direction, locale, the keyboard filter,
// the data module from "ci.cnf", the login form; a failure shows the error box and
// start-up goes on.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/inputfilter.h"
#include "forms/shell/modal.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

class TestStartup : public FormTest {
    Q_OBJECT
    QStringList shown;  // "objectName: text" of every dialog the program opened
    QString cwd;

    static void writeCnf(const QTemporaryDir &dir, const QByteArray &text) {
        QFile cnf(dir.filePath("ci.cnf"));
        QVERIFY(cnf.open(QIODevice::WriteOnly));
        cnf.write(text);
    }

    void startIn(const QString &folder) {
        QDir::setCurrent(folder);
        modal::setHandler([this](QDialog &d) {
            QString text = d.windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(&d)) text = box->text();
            shown << d.objectName() + ": " + text;
            return int(QDialog::Accepted);
        });
        startUp();
    }
    // The program started on a new embedded database in dir, its login form put away.
    void startProgram(const QTemporaryDir &dir) {
        writeCnf(dir, "0----dent*");
        startIn(dir.path());
        pass().hide();
    }

private slots:
    void initTestCase() { cwd = QDir::currentPath(); }
    void init() {
        FormTest::init();
        mastdata().Dent.close();  // each start finds no database open from before
        shown.clear();
    }
    void cleanup() {
        modal::setHandler({});
        QDir::setCurrent(cwd);
    }

    void startsOnTheEmbeddedDatabase() {
        QTemporaryDir dir;
        writeCnf(dir, "0----dent*");
        startIn(dir.path());
        // An empty database: the login form asks once for the first manager.
        QCOMPARE(shown, QStringList{"TfirstStart: تعريف مدير سيستم"});
        QCOMPARE(QApplication::applicationDisplayName(), QString("نرم افزار دندانپزشكي"));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QLocale().language(), QLocale::Persian);
        QVERIFY(QFile::exists(dir.filePath("dent.db")));
        QVERIFY(mastdata().Dent.isOpen());
        QWidget *login = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Tpass") login = w;
        QVERIFY(login && login->isVisible());
        login->hide();
        mastdata().Dent.close();
    }

    // The forms made at start-up make their file dialogs only when first asked for
    // one: making a file dialog reads its folder and the style's icons.
    void startUpMakesNoFileDialog() {
        QTemporaryDir dir;
        startProgram(dir);
        QStringList made;
        for (QWidget *w : QApplication::allWidgets())
            if (qobject_cast<QFileDialog *>(w)) made << w->objectName() + " of " + (w->parentWidget() ? w->parentWidget()->objectName() : "");
        QCOMPARE(made, QStringList());
        mastdata().Dent.close();
    }

    void missingConfigurationShowsTheErrorBoxAndGoesOn() {
        QTemporaryDir dir;
        startIn(dir.path());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("ErrorBox: ") && shown[0].contains("ci.cnf"), qPrintable(shown[0]));
        QWidget *login = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Tpass") login = w;
        QVERIFY(login && login->isVisible());
        login->hide();
    }

    // A cut "ci.cnf" (refused at start, no database made), or a database server that
    // cannot be reached: the login then says the database is not connected, once per
    // attempt, and lets nobody in.
    void loginWithoutDatabaseSaysNotConnected_data() {
        QTest::addColumn<QByteArray>("cnf");
        QTest::addColumn<QString>("startError");  // a text the start-up error names
        QTest::newRow("cut ci.cnf") << QByteArray("0--") << QStringLiteral("ci.cnf");
        // Nothing listens on port 1 of this machine.
        QTest::newRow("no server") << QByteArray("1-127.0.0.1:1-clinic--dent*") << QString();
        // The tests' server, without the clinic's database on it.
        QMap<QString, QString> pg;
        for (const QString &pair : qEnvironmentVariable("CLINIC_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts))
            pg.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        if (pg.contains("host"))
            QTest::newRow("no database on the server")
                << QStringLiteral("1-%1:%2-%3--noclinichere*").arg(pg.value("host"), pg.value("port", "5432"), pg.value("user")).toUtf8()
                << QString();
    }
    void loginWithoutDatabaseSaysNotConnected() {
        QFETCH(QByteArray, cnf);
        QFETCH(QString, startError);
        QTemporaryDir dir;
        writeCnf(dir, cnf);
        startIn(dir.path());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("ErrorBox: ") && shown[0].contains(startError), qPrintable(shown[0]));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ci.cnf"});
        shown.clear();
        Tpass &login = pass();
        QVERIFY(showActive(&login));
        focusOn(login.Edit1);
        typeText(login.Edit1, "1");
        pressKey(login.Edit1, Qt::Key_Return);
        typeText(login.Edit2, "abc");
        pressKey(login.Edit2, Qt::Key_Return);  // leaves the password box: the check
        pressKey(login.BitBtn1, Qt::Key_Return);
        QCOMPARE(shown, QStringList{"ErrorBox: " + db::kNotConnectedText});
        QVERIFY(!login.loggedIn());
        login.hide();
    }

    // After start-up Qt's own dialogs speak Persian; inside a file dialog the
    // folder, the file name, the filter and the file list read left to right.
    void qtDialogsSpeakPersian() {
        QTemporaryDir dir;
        writeCnf(dir, "0----dent*");
        startIn(dir.path());
        auto persian = [](const QString &text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
        };
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY2(persian(box.button(QMessageBox::Ok)->text()), qPrintable(box.button(QMessageBox::Ok)->text()));
        QVERIFY(persian(box.button(QMessageBox::Cancel)->text()));

        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.setNameFilter(QStringLiteral("(*.bak)"));
        files.setDirectory(dir.path());
        QStringList leftToRight, rightToLeft;
        modal::setHandler([&](QDialog &d) {
            for (const char *name : {"lookInCombo", "fileNameEdit", "fileTypeCombo", "treeView", "listView"}) {
                auto *w = d.findChild<QWidget *>(QLatin1String(name));
                if (w) (w->layoutDirection() == Qt::LeftToRight ? leftToRight : rightToLeft) << QLatin1String(name);
            }
            if (d.layoutDirection() == Qt::RightToLeft) rightToLeft << QStringLiteral("dialog");
            const auto *buttons = d.findChild<QDialogButtonBox *>();
            if (buttons && buttons->button(QDialogButtonBox::Save) && persian(buttons->button(QDialogButtonBox::Save)->text()))
                rightToLeft << QStringLiteral("Persian save button");
            return int(QDialog::Rejected);
        });
        modal::exec(files);
        QCOMPARE(leftToRight, (QStringList{"lookInCombo", "fileNameEdit", "fileTypeCombo", "treeView", "listView"}));
        QCOMPARE(rightToLeft, (QStringList{"dialog", "Persian save button"}));
        pass().hide();
    }

    // What a file dialog's folder box and filter box show, and the lists under them,
    // is painted as the same text held in a first-strong isolate (which reads in the
    // direction of its own first letter whatever the direction around it): "/tmp/a"
    // never reads "tmp/a/", "*.bak" never "bak.*", a filter described in Persian
    // reads right to left.
    void pathsAndFiltersArePaintedLeftToRight_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("popup");
        QTest::newRow("folder box") << "lookInCombo" << false;
        QTest::newRow("folder list") << "lookInCombo" << true;
        QTest::newRow("filter box") << "fileTypeCombo" << false;
        QTest::newRow("filter list") << "fileTypeCombo" << true;
    }
    void pathsAndFiltersArePaintedLeftToRight() {
        QFETCH(QString, box);
        QFETCH(bool, popup);
        QTemporaryDir dir;
        startProgram(dir);
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.setNameFilters({QStringLiteral("*.bak"), QStringLiteral("پشتيبان (*.bak)")});
        files.setDirectory(dir.path());
        QImage shown, isolated;
        QStringList texts;
        modal::setHandler([&](QDialog &d) {
            d.show();
            if (!QTest::qWaitForWindowExposed(&d)) return int(QDialog::Rejected);
            auto *combo = d.findChild<QComboBox *>(box);
            if (!combo) return int(QDialog::Rejected);
            QWidget *painted = combo;
            if (popup) {
                combo->showPopup();
                painted = combo->view();
                if (!QTest::qWaitForWindowExposed(painted->window())) return int(QDialog::Rejected);
            }
            shown = painted->grab().toImage();
            // The same texts, each in a first-strong isolate (U+2068 … U+2069).
            QAbstractItemModel *items = combo->model();
            for (int row = 0; row < items->rowCount(); ++row) {
                const QModelIndex index = items->index(row, combo->modelColumn());
                const QString text = index.data().toString();
                if (text.isEmpty()) continue;
                texts << text;
                items->setData(index, QChar(0x2068) + text + QChar(0x2069));
            }
            isolated = painted->grab().toImage();
            if (popup) combo->hidePopup();
            d.hide();
            return int(QDialog::Rejected);
        });
        modal::exec(files);
        QVERIFY2(!shown.isNull() && !texts.isEmpty(), qPrintable(texts.join(", ")));
        QVERIFY2(shown == isolated, qPrintable(box + " reads right to left: " + texts.join(", ")));
    }

    // The boxes that a path is typed into read left to right, and so do the
    // completions offered under the file name box.
    void typedPathsReadLeftToRight() {
        QTemporaryDir dir;
        startProgram(dir);
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        QPrinter printer;
        QPrintDialog print(&printer);
        QStringList rightToLeft;
        modal::setHandler([&](QDialog &d) {
            for (auto *edit : d.findChildren<QLineEdit *>()) {
                if (edit->objectName() == "fileNameEdit" || edit->objectName() == "filename") {
                    if (edit->layoutDirection() != Qt::LeftToRight) rightToLeft << edit->objectName();
                    if (edit->completer() && edit->completer()->popup()->layoutDirection() != Qt::LeftToRight)
                        rightToLeft << edit->objectName() + " completions";
                    if (d.layoutDirection() == Qt::RightToLeft) rightToLeft << d.metaObject()->className();
                }
            }
            return int(QDialog::Rejected);
        });
        modal::exec(files);
        modal::exec(print);
        QCOMPARE(rightToLeft, (QStringList{"QFileDialog", "QPrintDialog"}));
    }

    void keyboardTypesAsciiDigitsAndArabicYeh_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("persian digits") << QString::fromUtf8("۱۴۰۳") << "1403";
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٠٩") << "09";
        QTest::newRow("persian yeh") << QString::fromUtf8("علی") << QString::fromUtf8("علي");
        QTest::newRow("keheh kept") << QString::fromUtf8("ک") << QString::fromUtf8("ک");
        QTest::newRow("latin kept") << "ab" << "ab";
    }
    void keyboardTypesAsciiDigitsAndArabicYeh() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        InputFilter filter;
        qApp->installEventFilter(&filter);
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        for (QChar c : typed) QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        qApp->removeEventFilter(&filter);
        QCOMPARE(edit.text(), expected);
    }

    // Text pasted into a box, by the keys or the box's own paste, is folded as
    // typed text is; the text around it stays, and so does a text the program sets.
    void pastedTextFoldsAsTyped_data() {
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("box, Ctrl+V") << false << true;
        QTest::newRow("box, paste()") << false << false;
        QTest::newRow("memo, Ctrl+V") << true << true;
        QTest::newRow("memo, paste()") << true << false;
    }
    void pastedTextFoldsAsTyped() {
        QFETCH(bool, plainText);
        QFETCH(bool, byKeys);
        InputFilter filter;
        qApp->installEventFilter(&filter);
        QWidget window;
        auto *line = new QLineEdit(&window);
        auto *memo = new QPlainTextEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(memo);
        const QString loaded = QString::fromUtf8("علی ۱۲ ");
        line->setText(loaded);
        memo->setPlainText(loaded);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *box = plainText ? static_cast<QWidget *>(memo) : line;
        box->activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(plainText ? memo->toPlainText() : line->text(), loaded);  // set by the program: as it is
        if (plainText) memo->moveCursor(QTextCursor::End);
        else line->end(false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("نقی ۳۴٥"));
        if (byKeys) QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        else if (plainText) memo->paste();
        else line->paste();
        qApp->removeEventFilter(&filter);
        const QString expected = QString::fromUtf8("علی ۱۲ ") + QString::fromUtf8("نقي 345");
        if (plainText) QCOMPARE(memo->toPlainText(), expected);
        else QCOMPARE(line->text(), InputFilter::normalise(expected));
    }
};

CLINIC_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
