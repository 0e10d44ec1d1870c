#include "core/database/repair.h"

#include "core/database/db.h"
#include "core/database/schema.h"
#include "core/database/schema_model.h"
#include "core/masterdata/insurers.h"
#include "core/shell/insno.h"

namespace repair {

QString widenedValidityDate(const QString &date8) {
    if (date8.size() != 8 || !date8.at(0).isDigit() || !date8.at(1).isDigit()) return date8;
    return (date8.left(2) < QLatin1String("50") ? QStringLiteral("14") : QStringLiteral("13")) + date8;
}

QString dashedTaminNumber(const QString &n) {
    if (n.size() != insno::kDigitsLength) return n;
    return insno::ComposeInsNo(insno::partsOfDigits(n));
}

namespace {

void recreateView(const QSqlDatabase &d, const QString &name) {
    for (const schema::View &v : schema::views()) {
        if (v.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        db::exec(d, QStringLiteral("DROP VIEW IF EXISTS %1").arg(v.name));
        db::exec(d, schema::createViewSql(v, db::dialectOf(d)));
        return;
    }
    throw db::Error(("no such view in the schema: " + name).toStdString());
}

// The admission that stands for an event's visit (the visit's admission by its
// date, else the file's latest), as the views pick it.
const char *kEventAdmission =
    "(SELECT r.InsNoTamin FROM register r WHERE r.row = COALESCE("
    "(SELECT MAX(ra.row) FROM register ra, d_register v WHERE v.RID2 = d_Events.Rid AND ra.RID = v.RID "
    "AND ra.L_DATE = v.L_date), "
    "(SELECT MAX(rb.row) FROM register rb WHERE rb.RID = d_Events.PID)))";

}  // namespace

QStringList run(const QSqlDatabase &d, const AskTaminCodes &askTaminCodes, const Progress &progress) {
    auto at = [&](int p) {
        if (progress) progress(p);
    };
    // The schema module adds missing columns empty (also at every start), so what is
    // still to be filled is told by the data: NULL where an older program wrote nothing.
    // Cancelling the list changes no number.
    QStringList taminCodes = insurers::taminCodes(d);
    bool listPicked = false;
    if (taminCodes.isEmpty() && askTaminCodes) {
        if (const auto picked = askTaminCodes(); picked && !picked->isEmpty()) {
            taminCodes = *picked;
            listPicked = true;
        }
    }
    at(10);

    db::Transaction tx(d);
    // The schema module widens the columns an older database keeps narrow
    // (register.etebar_date, register.INS_NO, Services.Num among them).
    const QStringList widened = schema::ensure(d);
    at(20);
    db::exec(d, QStringLiteral("UPDATE Services SET HelpTypeID = '22' WHERE HelpTypeID IS NULL"));
    db::exec(d, QStringLiteral("UPDATE d_tanzimat SET cash_PreviewFish = 0 WHERE cash_PreviewFish IS NULL"));

    // An empty date ("  /  /  ", blanks) has no year to widen.
    db::exec(d, QStringLiteral("UPDATE register SET etebar_date = "
                               "(CASE WHEN substr(etebar_date, 1, 2) < '50' THEN '14' ELSE '13' END) || etebar_date "
                               "WHERE length(etebar_date) = 8 AND ltrim(substr(etebar_date, 1, 2), '0123456789') = ''"));

    // The social-security numbers are written only with a list of social-security
    // insurers: a cancelled list leaves them unset, for a later run to convert.
    if (!taminCodes.isEmpty()) {
        QStringList marks;
        QVariantMap params;
        for (int i = 0; i < taminCodes.size(); ++i) {
            marks << QStringLiteral(":c%1").arg(i);
            params.insert(QStringLiteral("c%1").arg(i), taminCodes.at(i).toLongLong());
        }
        // Admissions without a social-security number take their insurance number,
        // dashed when their insurer is one of the social-security insurers. When the
        // list is picked now, the numbers an earlier run copied undashed are dashed too.
        const QString number = QStringLiteral("COALESCE(InsNoTamin, INS_NO)");
        db::exec(d,
                 QStringLiteral("UPDATE register SET InsNoTamin = substr(%1, 1, 10) || '-' || substr(%1, 11, 4) "
                                "|| '-' || substr(%1, 15, 2) || '-' || substr(%1, 17, 2) "
                                "WHERE INS_CODE IN (%2) AND ((InsNoTamin IS NULL AND length(INS_NO) = 18)%3)")
                     .arg(number, marks.join(QStringLiteral(", ")),
                          listPicked ? QStringLiteral(" OR length(InsNoTamin) = 18") : QString()),
                 params);
        db::exec(d, QStringLiteral("UPDATE register SET InsNoTamin = INS_NO WHERE InsNoTamin IS NULL"));
        // Events that copied such a number undashed take their admission's dashed one.
        if (listPicked)
            db::exec(d, QStringLiteral("UPDATE d_Events SET InsNoTamin = %1 WHERE length(InsNoTamin) = 18 "
                                       "AND InsNoTamin = replace(%1, '-', '')")
                            .arg(QLatin1String(kEventAdmission)));
    }
    if (listPicked)
        db::exec(d, QStringLiteral("UPDATE ts_s SET TaminCode = :codes WHERE TaminCode IS NULL OR TaminCode = ''"),
                 {{"codes", taminCodes.join(QLatin1Char(','))}});
    at(30);

    db::exec(d, QStringLiteral("UPDATE d_Events SET InsNoTamin = %1 WHERE InsNoTamin IS NULL").arg(QLatin1String(kEventAdmission)));
    at(40);
    recreateView(d, QStringLiteral("vEventsDent"));
    recreateView(d, QStringLiteral("dent_bimar_reg_v"));
    at(90);
    tx.commit();
    at(100);
    return widened;
}

}  // namespace repair
