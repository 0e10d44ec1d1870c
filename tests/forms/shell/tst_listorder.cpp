// Every list the program shows (a grid, a list box, a drop-down list) is read in an
// order of its own, so a list read again (as a form reads it after a save or a
// refused save) shows its rows where they were. On a clinic whose every table holds
// several rows, each form is used as a user uses it (its visit loaded, its boxes
// filled, every key pressed, the dialogs a key opens looked into), and after each
// step every list there that holds two rows or more is read twice: once as the rows
// are stored, once after every table's rows were stored again in the opposite order
// (PostgreSQL: each table written anew from its last row to its first; SQLite: its
// reads that leave the order to the database reversed). A list whose order rests on
// how its rows happen to be stored comes back in another order. A grid's data set is
// read again as the form reads it (its statement run again); a list box or a
// drop-down list by the statement whose rows it shows, found among those its form ran.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The data set a model shows, through its proxies; none for another model.
DataSet *setUnder(QAbstractItemModel *m) {
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(m)) m = proxy->sourceModel();
    return qobject_cast<DataSet *>(m);
}

// The rows a model shows, each its cells' texts.
QStringList rowsOf(const QAbstractItemModel *m) {
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The texts of the items of a list box or a drop-down list.
QStringList itemsOf(const QAbstractItemModel *m, int column) {
    QStringList items;
    for (int r = 0; r < m->rowCount(); ++r) items << m->index(r, column).data().toString();
    return items;
}

// Two rows or more, not all alike: a list whose order can be seen.
bool ordered(const QStringList &rows) {
    return rows.size() >= 2 && rows.count(rows.first()) < rows.size();
}

struct Read {
    QString sql;
    QVariantMap params;
};

// The rows of a statement as it was run (positional values under "1", "2", …), each
// column's values in the rows' order.
QList<QStringList> columnsOf(const QSqlDatabase &d, const Read &r) {
    QStringList keys = r.params.keys();
    const bool positional = !keys.isEmpty() && std::all_of(keys.cbegin(), keys.cend(), [](const QString &k) {
        bool number = false;
        k.toInt(&number);
        return number;
    });
    QSqlQuery q;
    if (positional) {
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QVariantList values;
        for (const QString &k : keys) values << r.params.value(k);
        q = db::execPositional(d, r.sql, values);
    } else {
        q = db::exec(d, r.sql, r.params);
    }
    QList<QStringList> columns(q.record().count());
    while (q.next())
        for (int c = 0; c < columns.size(); ++c) columns[c] << q.value(c).toString();
    return columns;
}

// Every table's rows stored in the opposite order (on), or the database left as it
// stores them (off). PostgreSQL returns rows it is not told to order as they lie in
// the table (or in an index, ties as they lie in the table): each table of more
// than one row is written anew from a copy read last row first. SQLite reverses
// such reads while asked to.
void reverseStoredOrder(const QSqlDatabase &d, bool on) {
    QSqlQuery q(d);
    if (db::dialectOf(d) == db::Dialect::SQLite) {
        QVERIFY2(q.exec(on ? QStringLiteral("PRAGMA reverse_unordered_selects = 1")
                           : QStringLiteral("PRAGMA reverse_unordered_selects = 0")),
                 qPrintable(q.lastError().text()));
        return;
    }
    if (!on) return;
    QVERIFY2(q.exec(QStringLiteral(R"(DO $$
DECLARE t record; cols text; many boolean;
BEGIN
  FOR t IN SELECT c.oid, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
           WHERE c.relkind = 'r' AND n.nspname = current_schema() LOOP
    EXECUTE format('SELECT count(*) > 1 FROM %I', t.relname) INTO many;
    CONTINUE WHEN NOT many;
    SELECT string_agg(quote_ident(attname), ',' ORDER BY attnum) INTO cols FROM pg_attribute
     WHERE attrelid = t.oid AND attnum > 0 AND NOT attisdropped AND attgenerated = '';
    EXECUTE format('CREATE TEMP TABLE stored_reversed AS SELECT %s FROM %I ORDER BY ctid DESC', cols, t.relname);
    EXECUTE format('TRUNCATE %I', t.relname);
    EXECUTE format('INSERT INTO %I (%s) SELECT %s FROM stored_reversed', t.relname, cols, cols);
    DROP TABLE stored_reversed;
  END LOOP;
END $$)")),
             qPrintable(q.lastError().text()));
}

}  // namespace

class TestListOrder : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QList<Read> reads;       // the statements the form walked has run, once each
    QSet<QString> checked;   // list and rows already read again
    QStringList faults;
    int listsChecked = 0;
    int depth = 0;

    // Where a list is: its window and its own name (or its class) with its parents'.
    static QString placeOf(const QWidget *w) {
        QStringList path;
        for (const QWidget *p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
            path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        return path.join(QLatin1Char('/'));
    }

    // Every list in window holding rows whose order can be seen, read as stored and
    // read again with the rows stored the other way round: the same rows in the same order.
    void checkLists(QWidget *window, const QString &when) {
        const QSqlDatabase dent = mastdata().Dent;
        struct List {
            QString place;
            DataSet *set = nullptr;
            QAbstractItemModel *model = nullptr;
            Read read;      // a list box's statement
            int column = 0; // and the column it shows
            QStringList before;
        };
        QList<List> lists;
        const auto add = [&](QWidget *w, QAbstractItemModel *m, int column) {
            if (!m) return;
            const QStringList shown = rowsOf(m);
            if (!ordered(shown)) return;
            const QString key = placeOf(w) + QLatin1Char('\n') + shown.join(QLatin1Char('\n'));
            if (checked.contains(key)) return;
            checked.insert(key);
            if (DataSet *set = setUnder(m)) {
                if (!set->isOpen()) return;
                List l;
                l.place = placeOf(w) + QStringLiteral(" (") + set->sql().simplified() + u')';
                l.set = set;
                l.model = m;
                try {
                    set->refresh();
                } catch (const std::exception &) {
                    return;  // a statement of a temporary table gone since
                }
                l.before = rowsOf(m);
                if (ordered(l.before)) lists << l;
                return;
            }
            // A list filled by code: the statement one of whose columns it shows, in order.
            const QStringList items = itemsOf(m, column);
            for (const Read &r : std::as_const(reads)) {
                QList<QStringList> columns;
                try {
                    columns = columnsOf(dent, r);
                } catch (const std::exception &) {
                    continue;
                }
                for (int c = 0; c < columns.size(); ++c)
                    if (columns[c] == items)
                        lists << List{placeOf(w) + QStringLiteral(" (") + r.sql.simplified() + u')', nullptr, m, r, c, items};
            }
        };
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
            if (!qobject_cast<QHeaderView *>(v)) add(v, v->model(), 0);  // a header shows its view's model
        for (QComboBox *c : window->findChildren<QComboBox *>()) add(c, c->model(), c->modelColumn());
        if (lists.isEmpty()) return;

        reverseStoredOrder(dent, true);
        for (const List &l : std::as_const(lists)) {
            QStringList after;
            try {
                if (l.set) {
                    l.set->refresh();
                    after = rowsOf(l.model);
                } else {
                    after = columnsOf(dent, l.read).value(l.column);
                }
            } catch (const std::exception &e) {
                faults << QStringLiteral("%1 %2: read again, %3").arg(l.place, when, QString::fromUtf8(e.what()));
                continue;
            }
            ++listsChecked;
            if (after != l.before)
                faults << QStringLiteral("%1 %2:\n    as stored: %3\n    read again: %4")
                              .arg(l.place, when, l.before.mid(0, 4).join(QStringLiteral(" ; ")),
                                   after.mid(0, 4).join(QStringLiteral(" ; ")));
        }
        reverseStoredOrder(dent, false);
    }

private slots:
    void initTestCase() {
        base = openWalkClinic();
        const QSqlDatabase dent = mastdata().Dent;
        // Beside the walk's row, a second clinic's row in every table and copies of the
        // row with one column empty each: every list, also one of a visit's rows, holds
        // several rows.
        fillEveryTable(dent, mastdata().ServerDate(), 1060000, Fill::AsWritten);
        addNullCopies(dent, mastdata().ServerDate());
        base->exec(QStringLiteral("UPDATE register SET bimar_kind = 1"));  // a dentistry admission: its visit loads
        Tdoctorkarkerd::openWorkbook = [](const QString &) { return true; };
        db::watchReads([this](const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
            if (d.connectionName() != mastdata().Dent.connectionName()) return;
            for (const Read &r : std::as_const(reads))
                if (r.sql == sql && r.params == params) return;
            reads << Read{sql, params};
        });
    }
    void cleanupTestCase() {
        db::watchReads({});
        // The walk read enough lists again for the check to mean something.
        QVERIFY2(listsChecked >= 25, qPrintable(QString::number(listsChecked)));
    }
    void init() {
        FormTest::init();
        createForms();
        reads.clear();
        faults.clear();
    }

    void everyList_data() {
        addProgramFormRows();
    }
    void everyList() {
        QFETCH(QString, name);
        QWidget *f = programForm(name);
        QVERIFY(f);
        DialogRecorder dialogs;  // every dialog closed as by its close box, once its lists are read
        dialogs.onShow = [this](QDialog &d) {
            if (depth > 0) return;
            ++depth;
            checkLists(&d, QStringLiteral("in ") + d.objectName());
            --depth;
        };
        QVERIFY(showActive(f));
        checkLists(f, QStringLiteral("shown"));
        pressEveryKey(f, [&](const QString &step) { checkLists(f, QStringLiteral("after ") + step); });
        f->hide();
        // The box left while the recorder still answers what its leaving shows.
        if (QWidget *w = QApplication::focusWidget()) w->clearFocus();
        QCoreApplication::processEvents();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

CLINIC_TEST_MAIN(TestListOrder)
#include "tst_listorder.moc"
