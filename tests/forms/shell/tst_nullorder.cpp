// Every form of the program over a clinic whose every table holds, beside a full
// row, copies of it with each nullable column NULL: every form is shown and each of
// its toolbar actions run (dialogs closed, date boxes on the rows' day), and every
// statement it read that orders its rows is read again and checked: wherever a key
// of its ORDER BY is NULL, the row comes as if NULL were the lowest value (first
// ascending, last descending), as SQLite orders it, on both databases.
#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// The text of sql between its top-level words: depth 0 marks outside parentheses
// and quotes.
QList<int> depths(const QString &sql) {
    QList<int> depth(sql.size() + 1, 0);
    int d = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            depth[i] = 1;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            depth[i] = 1;
            continue;
        }
        if (c == QLatin1Char('(')) ++d;
        depth[i] = d;
        if (c == QLatin1Char(')')) --d;
    }
    return depth;
}

struct Key {
    QString expression;
    bool descending = false;
};

// The keys of the statement's own ORDER BY (outside parentheses); a data set's page
// of a statement ("SELECT * FROM (…) AS page OFFSET …") gives the statement's.
QList<Key> orderKeys(const QString &sql) {
    static const QRegularExpression page(QStringLiteral("^SELECT \\* FROM \\(\\n(.*)\\n\\) AS page OFFSET"),
                                         QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = page.match(sql); m.hasMatch()) return orderKeys(m.captured(1));
    const QList<int> depth = depths(sql);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    qsizetype start = -1;
    for (auto it = orderBy.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (depth[m.capturedStart()] == 0) start = m.capturedEnd();
    }
    if (start < 0) return {};
    static const QRegularExpression end(QStringLiteral("\\b(limit|offset|for)\\b"), QRegularExpression::CaseInsensitiveOption);
    qsizetype stop = sql.size();
    for (auto it = end.globalMatch(sql, start); it.hasNext();) {
        const auto m = it.next();
        if (depth[m.capturedStart()] == 0) {
            stop = m.capturedStart();
            break;
        }
    }
    QList<Key> keys;
    qsizetype from = start;
    for (qsizetype i = start; i <= stop; ++i) {
        if (i < stop && (sql[i] != QLatin1Char(',') || depth[i] != 0)) continue;
        QString k = sql.mid(from, i - from).trimmed();
        from = i + 1;
        static const QRegularExpression nulls(QStringLiteral("\\s+nulls\\s+(first|last)$"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression collate(QStringLiteral("\\s+collate\\s+\\S+$"), QRegularExpression::CaseInsensitiveOption);
        k.remove(nulls);
        Key key;
        if (const auto m = direction.match(k); m.hasMatch()) {
            key.descending = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            k.truncate(m.capturedStart());
        }
        k.remove(collate);
        key.expression = k.trimmed();
        keys << key;
    }
    return keys;
}

// The result column a key names: a column, with or without its table's alias.
int columnOf(const QSqlRecord &r, const QString &expression) {
    static const QRegularExpression plain(QStringLiteral("^(?:\\w+\\.)?(\\w+)$"));
    const auto m = plain.match(expression);
    if (!m.hasMatch()) return -1;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(m.captured(1), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

struct Read {
    QString sql;
    QVariantMap params;
};

// Where sql's rows put a NULL key out of its place: "row n: key" each.
QStringList misplacedNulls(const QSqlDatabase &d, const Read &read, int *rowsChecked) {
    const QList<Key> keys = orderKeys(read.sql);
    if (keys.isEmpty()) return {};
    QSqlQuery q = db::exec(d, read.sql, read.params);
    QList<int> columns;
    for (const Key &k : keys) {
        const int c = columnOf(q.record(), k.expression);
        if (c < 0) break;  // keys after one not in the result cannot be followed
        columns << c;
    }
    QStringList out;
    QVariantList previous;
    for (int row = 0; q.next(); ++row) {
        QVariantList current;
        for (int c : columns) current << q.value(c);
        if (row > 0) {
            for (int k = 0; k < columns.size(); ++k) {
                const QVariant &a = previous[k], &b = current[k];
                if (a.isNull() && b.isNull()) continue;
                if (a.isNull() || b.isNull()) {
                    // The NULL belongs first ascending, last descending.
                    if (b.isNull() != keys[k].descending)
                        out << QStringLiteral("row %1: %2").arg(row).arg(keys[k].expression);
                    break;
                }
                if (a.toString() != b.toString()) break;
            }
        }
        previous = current;
        ++*rowsChecked;
    }
    return out;
}

}  // namespace

class TestNullOrder : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int statementsChecked = 0, rowsChecked = 0;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        base = std::make_unique<FormTestDatabase>();
        fillEveryTable(mastdata().Dent, mastdata().ServerDate());
        addNullCopies(mastdata().Dent, mastdata().ServerDate());
        mastdata().OprCode = 1050000;
        MAINFORM().ApplyRights(login::Rights::all());
        Tdoctorkarkerd::openWorkbook = [](const QString &) { return true; };
        createForms();
    }
    void cleanupTestCase() {
        // The walk read enough ordered rows for the check to mean something.
        QVERIFY2(statementsChecked >= 30 && rowsChecked >= 200,
                 qPrintable(QStringLiteral("%1 statements, %2 rows").arg(statementsChecked).arg(rowsChecked)));
    }
    void init() {
        FormTest::init();
        createForms();
    }

    void everyForm_data() {
        addProgramFormRows();
    }
    void everyForm() {
        QFETCH(QString, name);
        QWidget *f = programForm(name);
        QVERIFY(f);
        DialogRecorder dialogs;  // every dialog closed as by its close box
        QList<Read> reads;
        const QSqlDatabase dent = mastdata().Dent;
        db::watchReads([&](const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
            if (d.connectionName() == dent.connectionName()) reads << Read{sql, params};
        });
        f->show();
        QCoreApplication::processEvents();
        const QString today = mastdata().ServerDate();
        for (ActionTable *actions : f->findChildren<ActionTable *>()) {
            for (QAction *a : f->findChildren<QAction *>()) {
                if (a->objectName().isEmpty() || actions->action(a->objectName()) != a) continue;
                setDateBoxes(f, today);
                actions->trigger(a->objectName());
                QCoreApplication::processEvents();
            }
        }
        db::watchReads({});
        f->hide();
        QStringList seen, faults;
        for (const Read &r : reads) {
            QString key = r.sql;
            for (auto it = r.params.cbegin(); it != r.params.cend(); ++it) key += u'|' + it.key() + u'=' + it.value().toString();
            if (seen.contains(key)) continue;
            seen << key;
            if (orderKeys(r.sql).isEmpty()) continue;
            ++statementsChecked;
            try {
                for (const QString &fault : misplacedNulls(dent, r, &rowsChecked))
                    faults << fault + QStringLiteral(" of ") + r.sql.simplified();
            } catch (const std::exception &) {
                // A statement of a temporary table gone since: nothing to read again.
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));
    }
};

CLINIC_TEST_MAIN(TestNullOrder)
#include "tst_nullorder.moc"
