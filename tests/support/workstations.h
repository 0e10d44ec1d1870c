#pragma once
// Several workstations at once: each worker thread opens its own connection to the
// test database, runs its share of the work on it, closes and removes it.
//
//   QVERIFY(onWorkstations(*t, 2, [&](int i, const QSqlDatabase &c) { results[i] << save(c, …); }));

#include "testdb.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QVariantMap>
#include <functional>

// Runs work(i, connection) for i from 0 to workstations - 1, all at once, each on its own
// connection "<prefix><i>", and waits for all of them; false when one is not done in time.
inline bool onWorkstations(const TestDatabase &t, int workstations,
                           const std::function<void(int i, const QSqlDatabase &c)> &work,
                           const QString &prefix = QStringLiteral("ws"), unsigned long waitMs = 120000) {
    QList<QThread *> workers;
    for (int i = 0; i < workstations; ++i) {
        workers << QThread::create([&t, &work, prefix, i] {
            const QString name = prefix + QString::number(i);
            {
                QSqlDatabase c = t.connect(name);
                work(i, c);
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        workers.last()->start();
    }
    bool done = true;
    for (QThread *w : workers) {
        if (!w->wait(waitMs)) done = false;
        delete w;
    }
    return done;
}

// Another workstation deletes the row of table whose keyColumn holds key and, when
// replacement is given, saves a new row under the same key with those columns (as a
// new row that takes the largest code plus one does once the old one is gone).
inline void replaceMeanwhile(const TestDatabase &t, const QString &table, const QString &keyColumn, const QVariant &key,
                             const QVariantMap &replacement = {}) {
    static int n = 0;
    const QString name = QStringLiteral("meanwhile_replace%1").arg(++n);
    {
        QSqlDatabase c = t.connect(name);
        db::exec(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(table, keyColumn), {{QStringLiteral("k"), key}});
        if (!replacement.isEmpty()) {
            QVariantMap row = replacement;
            row.insert(keyColumn, key);
            QStringList marks;
            for (const QString &c : row.keys()) marks << ':' + c;
            db::exec(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.keys().join(','), marks.join(',')), row);
        }
        c.close();
    }
}

// The cases of a row another workstation takes away meanwhile, as a test's data:
// "replaced" (a new row under its key) and deleted.
inline void meanwhileCases() {
    QTest::addColumn<bool>("replaced");
    QTest::newRow("replaced by a new row") << true;
    QTest::newRow("deleted") << false;
}
