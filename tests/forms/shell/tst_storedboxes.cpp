// A stored value reaches a box through boxText(), on both databases: read through
// its own text, a NULL number comes as "0" from the PostgreSQL driver and an
// unchanged save writes the 0 back.
//  - Every form source: no box is filled with toString() of a stored value (a data
//    set's field or value, a query's value, a model's data), directly, through a
//    local function that reads one, or through a variable holding one, unless the
//    statement itself tells NULL apart.
//  - The laboratory order form: an order whose nullable columns are NULL, opened and
//    saved unchanged, shows them as empty boxes and stores no 0 in their place.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tlab_new.h"
#include "formtest.h"
#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// A call that reads a stored value: field(…), value(…), data(…), with one level of
// parentheses inside.
const QString kStoredRead = QStringLiteral("\\b(?:field|value|data)\\s*\\((?:[^()]|\\([^()]*\\))*\\)");

// The places of one source that fill a box with toString() of a stored value.
QStringList unguardedFills(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("%1: not readable").arg(path)};
    const QString source = QString::fromUtf8(file.readAll());
    // Local functions that hand out a stored value (or its text), and variables that
    // hold one (with where each is set).
    const QString lambdaHead = QStringLiteral("auto\\s+(\\w+)\\s*=\\s*\\[[^\\]]*\\]\\s*\\([^)]*\\)\\s*\\{\\s*return\\s+[^;]*?");
    QStringList readers, textReaders;
    for (auto it = QRegularExpression(lambdaHead + kStoredRead + QStringLiteral("\\s*;")).globalMatch(source); it.hasNext();)
        readers << it.next().captured(1);
    for (auto it = QRegularExpression(lambdaHead + kStoredRead + QStringLiteral("\\s*\\.toString\\(\\)")).globalMatch(source);
         it.hasNext();)
        textReaders << it.next().captured(1);
    QHash<QString, qsizetype> variables;
    for (auto it = QRegularExpression(QStringLiteral("QVariant\\s+(\\w+)\\s*=\\s*[^;]*") + kStoredRead).globalMatch(source);
         it.hasNext();) {
        const auto m = it.next();
        variables.insert(m.captured(1), m.capturedStart());
    }

    QStringList out;
    static const QRegularExpression fill(QStringLiteral("\\bset(?:Plain)?Text\\s*\\("));
    const auto calledAsText = [](const QString &name, const QString &statement) {
        return QRegularExpression(QStringLiteral("\\b%1\\b(?:\\s*\\((?:[^()]|\\([^()]*\\))*\\))?\\s*\\.toString\\(\\)").arg(name))
            .match(statement)
            .hasMatch();
    };
    for (auto it = fill.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        const qsizetype end = source.indexOf(QLatin1Char(';'), m.capturedEnd());
        const QString statement = source.mid(m.capturedStart(), end - m.capturedStart());
        const qsizetype lineStart = source.lastIndexOf(QLatin1Char('\n'), m.capturedStart()) + 1;
        const QString before = source.mid(lineStart, m.capturedStart() - lineStart);
        // A statement that tells NULL apart itself fills the box as boxText does.
        const bool guarded = statement.contains(QLatin1String("isNull()")) || before.contains(QLatin1String("isNull()"));
        bool bad = QRegularExpression(kStoredRead + QStringLiteral("\\s*\\.toString\\(\\)")).match(statement).hasMatch();
        for (const QString &r : readers) bad |= calledAsText(r, statement);
        for (const QString &r : textReaders) bad |= QRegularExpression(QStringLiteral("\\b%1\\s*\\(").arg(r)).match(statement).hasMatch();
        bad = bad && !guarded;
        // A variable told apart from NULL between where it is set and the fill.
        for (auto v = variables.cbegin(); v != variables.cend(); ++v)
            if (v.value() < m.capturedStart() && calledAsText(v.key(), statement) && !guarded &&
                !source.mid(v.value(), m.capturedStart() - v.value()).contains(v.key() + QStringLiteral(".isNull()")))
                bad = true;
        if (bad)
            out << QStringLiteral("%1:%2: %3")
                       .arg(QDir(QStringLiteral(TEST_DATA_DIR "/../../..")).relativeFilePath(path))
                       .arg(source.left(m.capturedStart()).count(QLatin1Char('\n')) + 1)
                       .arg(statement.simplified());
    }
    return out;
}

}  // namespace

class TestStoredBoxes : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("INSERT INTO bimar (pid_s, pid, name, family) VALUES (123, 123, 'علي', 'رضايي')");
        db->exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind, TARKHIS) VALUES (123, 123, '03/05/01', 1, 0)");
        db->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (123, 12301, 123, '03/05/01')");
        db->exec("INSERT INTO d_lab_company (code, name, Active) VALUES (3, 'لابراتوار الف', 1)");
        db->exec("INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر الف', 1)");
        db->exec("INSERT INTO Tservices (code, name, Tgroup_S, active) VALUES (5701, 'دندانپزشكي', 57, 1)");
        db->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (1001, 'روكش', 5701, 1)");
        mastdata().OprCode = 11;
    }

    void noFormFillsABoxWithTheTextOfAStoredValue() {
        QStringList faults;
        int sources = 0;
        QDirIterator it(QStringLiteral(TEST_DATA_DIR "/../../../src/forms"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            faults += unguardedFills(it.next());
            ++sources;
        }
        QVERIFY2(sources > 50, qPrintable(QString::number(sources)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The check above catches what it is meant to: a fill through a local reader,
    // and leaves a guarded one alone.
    void theSourceCheckSeesTheFillsItLooksFor() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("form.cpp"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("void A::load() {\n"
                "    auto text = [&](const char *c) { return list.field(QLatin1String(c)).toString(); };\n"
                "    code->setText(text(\"code\"));\n"
                "    auto f = [this](const char *c) { return Advice->field(QLatin1String(c)); };\n"
                "    tedad->setText(f(\"snum\").toString());\n"
                "    name->setText(q.value(1).toString());\n"
                "    const QVariant v = lab.field(QLatin1String(\"par_lab\"));\n"
                "    par->setText(v.isNull() ? QStringLiteral(\"0\") : v.toString());\n"
                "    ok->setText(boxText(q.value(2)));\n"
                "    const QVariant row = set.field(QStringLiteral(\"row\"));\n"
                "    if (row.isNull()) return;\n"
                "    Sh_row->setText(row.toString());\n"
                "    const QVariant n = set.field(QStringLiteral(\"snum\"));\n"
                "    count->setText(n.toString());\n"
                "}\n");
        f.close();
        const QStringList found = unguardedFills(path);
        QCOMPARE(found.size(), 4);
        QVERIFY(found[0].contains(QLatin1String(":3:")));
        QVERIFY(found[1].contains(QLatin1String(":5:")));
        QVERIFY(found[2].contains(QLatin1String(":6:")));
        QVERIFY(found[3].contains(QLatin1String(":14:")));
    }

    // An older order: count, remarks, teeth and amounts NULL, its charge event with a
    // count of 2. Opened from the list and saved unchanged.
    void olderOrderWithNullsOpenedAndSavedUnchanged() {
        db->exec("DELETE FROM d_lab");
        db->exec("DELETE FROM d_Events");
        const qint64 event = db::insertReturning(
            mastdata().Dent, "INSERT INTO d_Events (Rid, PID, Tservice, Service, Snum, Tarefeh, dar_bimar) "
                             "VALUES (12301, 123, 57, 1001, 2, 0, 0) RETURNING row");
        db->exec("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, tedad, date_sef, c_doc, tozih, "
                 "dandan1, dandan2, dandan3, dandan4, dar_bimar, par_lab) "
                 "VALUES (1, :e, 12301, 3, 1001, NULL, '03/05/01', 7, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                 {{"e", event}});
        TMAIN_LAB &list = MAIN_LAB();
        QVERIFY(list.LoadPatient("12301"));
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 1);
        list.EntryMode = QStringLiteral("edit");
        Tlab_new &f = lab_new();
        QVERIFY(showActive(&f));
        // Every NULL shows as an empty box (the amounts as "0", as the order form shows them).
        for (const char *box : {"tedad", "dandan1", "dandan2", "dandan3", "dandan4"})
            QVERIFY2(control<QLineEdit>(&f, box)->text().isEmpty(), box);
        QVERIFY(control<QPlainTextEdit>(&f, "tozih")->toPlainText().isEmpty());
        DialogRecorder dialogs;
        f.ActionList1->trigger(QStringLiteral("but_SAVEClick"));
        QVERIFY2(!dialogs.names().contains("Terrore"), qPrintable(dialogs.last().text));
        // Nothing that was NULL became 0: a save with no box changed writes nothing, so
        // the order's count stays NULL and the charge event keeps its count of 2.
        QVERIFY(db::scalar(mastdata().Dent, "SELECT tedad FROM d_lab WHERE code = 1").isNull());
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT Snum FROM d_Events WHERE row = :r", {{"r", event}}).toLongLong(), 2);
        f.hide();
        list.EntryMode.clear();
    }
};

CLINIC_TEST_MAIN(TestStoredBoxes)
#include "tst_storedboxes.moc"
