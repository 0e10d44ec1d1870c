#pragma once
// Several workstations at once: each worker thread opens its own connection to the
// test database, runs its share of the work on it, closes and removes it.
//
//   QVERIFY(onWorkstations(*t, 2, [&](int i, const QSqlDatabase &c) { results[i] << save(c, …); }));

#include "testdb.h"

#include <QList>
#include <QSqlDatabase>
#include <QThread>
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
