#pragma once
// A small cash box: payments of two doctors over four days with refunds, a row
// without a service code and one taken by an unknown operator, and visit discounts.
//
//   row  pardate   time   doc  service  received  refunded  operator
//   1    03/05/01  08:00  7    2897     1000      0         1
//   2    03/05/01  12:30  7    2897     0         200       1
//   3    03/05/02  10:00  8    2901     500       0         1
//   4    03/05/03  18:00  7    2901     300       0         2
//   5    03/05/03  19:00  8    (none)   700       0         1
//   6    03/05/02  09:00  7    2897     400       0         99 (no such operator)
//   7    03/04/30  23:00  7    2897     50        0         1
//
//   discounts: 100 on 03/05/01 and 50 on 03/05/03 by doctor 7, 80 on 03/05/02 by
//   doctor 8, 30 on 03/05/05 without a doctor (0).
#include "core/database/db.h"
#include "core/database/schema.h"

namespace cashboxfix {

inline void fill(const QSqlDatabase &d) {
    schema::ensure(d);
    db::exec(d, "INSERT INTO opr (code, name, family, active) VALUES (1, 'Ali', 'Karimi', 1), (2, 'Sara', 'Nouri', 1)");
    db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (7, 'Dr Alef', 1), (8, 'Dr Be', 1)");
    db::exec(d, "INSERT INTO Services (code, name, Tcode, active) VALUES (2897, 'on account', 57, 1), "
                "(2901, 'for an event', 57, 1)");
    struct P {
        const char *date, *time;
        int doc;
        QVariant service;
        qint64 paid, back;
        int opr;
    };
    const QList<P> rows{{"03/05/01", "08:00", 7, 2897, 1000, 0, 1}, {"03/05/01", "12:30", 7, 2897, 0, 200, 1},
                        {"03/05/02", "10:00", 8, 2901, 500, 0, 1},  {"03/05/03", "18:00", 7, 2901, 300, 0, 2},
                        {"03/05/03", "19:00", 8, QVariant(), 700, 0, 1}, {"03/05/02", "09:00", 7, 2897, 400, 0, 99},
                        {"03/04/30", "23:00", 7, 2897, 50, 0, 1}};
    for (const P &p : rows)
        db::exec(d, "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, doc, code_service, par_shodeh, barghasht, opr, c_kind) "
                    "VALUES (12301, :d, :t, :doc, :s, :p, :b, :o, 1)",
                 {{"d", p.date}, {"t", p.time}, {"doc", p.doc}, {"s", p.service},
                  {"p", p.paid}, {"b", p.back}, {"o", p.opr}});
    db::exec(d, "INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc) VALUES (12301, 1, 100, '03/05/01', 7), "
                "(12301, 1, 50, '03/05/03', 7), (20001, 2, 80, '03/05/02', 8), (20001, 1, 30, '03/05/05', 0)");
}

}  // namespace cashboxfix
