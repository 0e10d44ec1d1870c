// Every code column the schema description declares as naming a row of another
// table, written through each box (or list) of the program that fills it: the form's
// entry filled as a user fills it, and
//  - the box given a code that names no row, the save's key pressed in the box
//    (without leaving it) and then the save run by its button;
//  - the code the entry holds (a box's, or the row picked in a list), the box left,
//    and the row it names deleted by another workstation before the save, by key and
//    by button;
// nothing is written to the column's table and no "saved" notice is shown; the same
// entry with its codes kept writes. The boxes are found by the columns the forms name
// for them; a declared column no box fills, or a form this test cannot drive, fails.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "entrydrivers.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "tablecontents.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

namespace {

// The boxes (and lists) of the program that fill table.column: form and widget names.
QList<std::pair<QString, QString>> boxesFilling(const schema::Reference &r) {
    QList<std::pair<QString, QString>> out;
    const QString column = r.table + QLatin1Char('.') + r.column;
    for (QWidget *f : programForms())
        for (QWidget *box : f->findChildren<QWidget *>())
            for (const QString &filled : box->property(kFilledColumns).toStringList())
                if (filled.compare(column, Qt::CaseInsensitive) == 0) out << std::pair{f->objectName(), box->objectName()};
    return out;
}

QStringList contents(const QString &table) { return tableContents(mastdata().Dent, table); }

// The rows of the reference's target table whose key is code, deleted on another
// workstation's connection; given back to put them back.
QList<QSqlRecord> deleteOn(const QSqlDatabase &other, const schema::Reference &r, const QString &code) {
    QList<QSqlRecord> gone;
    const QVariantMap key{{QStringLiteral("k"), code.toLongLong()}};
    QSqlQuery q = db::exec(other, QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(r.target, r.targetColumn), key);
    while (q.next()) gone << q.record();
    db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(r.target, r.targetColumn), key);
    return gone;
}
void putBack(const QSqlDatabase &other, const QString &table, const QList<QSqlRecord> &rows) {
    for (const QSqlRecord &rec : rows) {
        QStringList names, marks;
        QVariantMap values;
        for (int i = 0; i < rec.count(); ++i) {
            if (rec.isNull(i)) continue;
            names << rec.fieldName(i);
            marks << QStringLiteral(":v%1").arg(i);
            values.insert(QStringLiteral("v%1").arg(i), rec.value(i));
        }
        db::exec(other, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), values);
    }
}

const schema::Reference &referenceOf(const QString &table, const QString &column) {
    for (const schema::Reference &r : schema::references())
        if (r.table == table && r.column == column) return r;
    qFatal("no reference %s.%s", qPrintable(table), qPrintable(column));
}

}  // namespace

class TestCodeWrites : public EntryWalkTest {
    Q_OBJECT
    QSqlDatabase other;  // another workstation

private slots:
    void initTestCase() {
        EntryWalkTest::initTestCase();
        other = base->database().connect(QStringLiteral("other"));
    }

    void everyDeclaredCodeIsRefusedByEveryBox_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QVERIFY(!schema::references().isEmpty());
        for (const schema::Reference &r : schema::references()) {
            const auto boxes = boxesFilling(r);
            const QString name = r.table + "." + r.column;
            if (boxes.isEmpty()) QTest::newRow(qPrintable(name + " (no box)")) << r.table << r.column << QString() << QString();
            for (const auto &[form, box] : boxes)
                QTest::newRow(qPrintable(QString("%1 %2.%3").arg(name, form, box))) << r.table << r.column << form << box;
        }
    }
    void everyDeclaredCodeIsRefusedByEveryBox() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, form);
        QFETCH(QString, box);
        QVERIFY2(!form.isEmpty(), "no box of the program fills the column");
        const EntryDriver *found = entryDriverOf(form, box);
        QVERIFY2(found, qPrintable(form + " fills the column and this test cannot drive it"));
        const EntryDriver driver = *found;
        QWidget *f = programForm(form);
        QVERIFY(f);
        QVERIFY(hasSave(f, driver.save));
        QWidget *w = f->findChild<QWidget *>(box);
        QVERIFY(w);
        auto *b = qobject_cast<QLineEdit *>(w);
        const schema::Reference &r = referenceOf(table, column);
        DialogRecorder dialogs;

        // With a code that names no row in the box: nothing written, no "saved".
        // The save by its key in the box, and by its button.
        for (const QString &unknown : {QStringLiteral("77"), QStringLiteral("99999999999")}) {
            if (!b) break;  // a list: no code is typed
            for (bool byKey : {true, false}) {
                QVERIFY(showActive(f));
                dialogs.script(driver.answers);
                driver.open(f);
                dialogs.clear();
                const QStringList before = contents(table);
                typeInto(b, unknown);
                if (byKey) pressSave(f, driver.save);
                else clickSave(f, driver.save);
                if (driver.then) driver.then();
                const QString what = QString("%1 %2 %3").arg(box, unknown, byKey ? "key" : "button");
                f->hide();
                if (driver.codes.contains(box)) {
                    // A box that hands its code on to a list refuses it when left: the
                    // entry's other items may be saved, the code never is.
                    QVERIFY2(db::scalar(mastdata().Dent,
                                        QString("SELECT COUNT(*) FROM %1 WHERE CAST(%2 AS VARCHAR(20)) = :c").arg(table, column),
                                        {{"c", unknown}})
                                     .toLongLong() == 0,
                             qPrintable(what + ": written"));
                    continue;
                }
                QVERIFY2(contents(table) == before, qPrintable(what + ": written"));
                QVERIFY2(dialogs.count("Tok") == 0, qPrintable(what + ": " + dialogs.names().join(',')));
            }
        }

        // The entry's code, valid when its box was left, deleted by another
        // workstation before the save: nothing written, no "saved".
        for (bool byKey : {true, false}) {
            QVERIFY(showActive(f));
            dialogs.script(driver.answers);
            driver.open(f);
            const QString code = driver.codes.value(box, b ? b->text().trimmed() : QString());
            if (code.toLongLong() == 0) break;  // the column's "none" names no row to delete
            if (b && b->isVisible()) {
                focusOn(b);
                leave(b);
            }
            dialogs.clear();
            const QStringList before = contents(table);
            const QList<QSqlRecord> gone = deleteOn(other, r, code);
            QVERIFY2(!gone.isEmpty(), qPrintable(box + " " + code + " names no row"));
            if (byKey) pressSave(f, driver.save);
            else clickSave(f, driver.save);
            if (driver.then) driver.then();
            putBack(other, r.target, gone);
            const QString what = QString("%1 %2 deleted, %3").arg(box, code, byKey ? "key" : "button");
            QVERIFY2(contents(table) == before, qPrintable(what + ": written"));
            QVERIFY2(dialogs.count("Tok") == 0, qPrintable(what + ": " + dialogs.names().join(',')));
            f->hide();
        }

        // The same entry with its codes kept reaches a write.
        QVERIFY(showActive(f));
        dialogs.script(driver.answers);
        driver.open(f);
        dialogs.clear();
        const QStringList before = contents(table);
        pressSave(f, driver.save);
        if (driver.then) driver.then();
        QVERIFY2(contents(table) != before, qPrintable(form + " wrote nothing: " + dialogs.names().join(',') + " " +
                                                        dialogs.last().text));
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestCodeWrites)
#include "tst_codewrites.moc"
