/*
 * Saves and looks up reception's patient files (bimar), admissions (register) and visits
 * (d_register). A visit number is the file number times 100 plus a two-digit ordinal, and an
 * ordinal above 99 throws VisitsExhausted. SaveAdmission first checks the column names and, for an
 * edit, narrows the values to what changed since loading. It then works in one transaction: it
 * checks the codes, writes the patient, admission and visit rows, and replaces the visit's medical
 * history. The remaining functions load patients, visits and history, find files by insurance
 * number, and convert between age and birth year.
 */
#include "core/reception/admission.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"
#include "core/shell/numbers.h"

#include <QSet>
#include <QSqlRecord>

namespace admission {

namespace {

// These are the blank masks of the 8- and 10-character date boxes; a date equal to one of them
// counts as not entered.
const QString kEmpty8 = QStringLiteral("  /  /  ");
const QString kEmpty10 = QStringLiteral("    /  /  ");

// The columns reception writes, per table; nothing else reaches the SQL.
const QSet<QString> &patientColumns() {
    // The names are in lower case; checkColumns lowers each key before looking it up, so "Father"
    // and "FROM_DATE" pass.
    static const QSet<QString> s{"name", "family", "father", "dob", "job", "address", "phone"};
    return s;
}
const QSet<QString> &registerColumns() {
    static const QSet<QString> s{"from_date", "age", "ins_code", "etebar_date", "l_date", "dcode",
                                 "p_opid",    "ins_no", "insnotamin"};
    return s;
}
const QSet<QString> &visitColumns() {
    // The set is filled on the first call and then reused.
    static QSet<QString> s;
    if (s.isEmpty()) {
        for (const char *c : {"from_date", "l_date", "semat", "ekhtar", "c_elat", "behdashti", "radio", "orjans", "laseh",
                              "protez", "orto", "darou", "tozih", "moaref", "code_opr"})
            s.insert(QLatin1String(c));
        // Adds the numbered columns radio1 to radio4, darman1 to darman4, tarmim1 to tarmim4 and
        // jar1 to jar4.
        for (int i = 1; i <= 4; ++i)
            for (const char *c : {"radio", "darman", "tarmim", "jar"}) s.insert(QStringLiteral("%1%2").arg(QLatin1String(c)).arg(i));
    }
    return s;
}

// Checks every key against the table's list and gives "col = :col, …" / the
// column and placeholder lists.
void checkColumns(const QVariantMap &values, const QSet<QString> &allowed) {
    // Throws db::Error for the first key, in key order, that is not in the list. This happens
    // before any SQL is built.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!allowed.contains(it.key().toLower()))
            throw db::Error(("reception does not write the column " + it.key()).toStdString());
}
QString setList(const QVariantMap &values) {
    QStringList parts;
    // Each key binds a placeholder of the same name; for example, {"AGE": 30} gives "AGE = :AGE".
    for (auto it = values.cbegin(); it != values.cend(); ++it) parts << it.key() + QStringLiteral(" = :") + it.key();
    return parts.join(QStringLiteral(", "));
}
// QVariantMap keeps its keys sorted, so the column list and the placeholder list built from the
// same map line up one to one.
QString columnList(const QVariantMap &values) { return values.keys().join(QStringLiteral(", ")); }
QString placeholderList(const QVariantMap &values) {
    QStringList parts;
    for (const QString &k : values.keys()) parts << QLatin1Char(':') + k;
    return parts.join(QStringLiteral(", "));
}

void insertRow(const QSqlDatabase &d, const QString &table, const QVariantMap &values) {
    db::passHeldIdentity(d, table);
    db::exec(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columnList(values), placeholderList(values)), values);
}

// Updates the rows matching where (with its own parameters, prefixed "w_"). An edit
// of the row the form loaded (edited) finds it or throws db::RowGone.
void updateRows(const QSqlDatabase &d, const QString &table, const QVariantMap &values, const QString &where,
                const QVariantMap &whereParams, bool edited = false) {
    // With nothing to set, no statement is run.
    if (values.isEmpty()) return;
    QVariantMap all = values;
    // The WHERE parameters are merged into the bound values. Their "w_" prefix keeps them apart
    // from a SET column of the same name.
    for (auto it = whereParams.cbegin(); it != whereParams.cend(); ++it) all.insert(it.key(), it.value());
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, setList(values), where);
    if (edited) db::updateEdited(d, sql, all);
    else db::exec(d, sql, all);
}

// A row of a query as a map; with lower, the column names in lower case (PostgreSQL
// gives unquoted names in lower case, SQLite as written).
QVariantMap rowOf(const QSqlQuery &q, bool lower) {
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(lower ? r.fieldName(i).toLower() : r.fieldName(i), q.value(i));
    return m;
}

bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// Returns the file's highest admission row, or 0 when the file has no admission, since the NULL
// maximum converts to 0.
qint64 highestAdmission(const QSqlDatabase &d, qint64 pid) {
    return db::scalar(d, QStringLiteral("SELECT MAX(row) FROM register WHERE RID = :pid"), {{QStringLiteral("pid"), pid}})
        .toLongLong();
}

}  // namespace

VisitsExhausted::VisitsExhausted() : std::runtime_error("تعداد مراجعات اين پرونده به حداكثر رسيده است") {}

// For example, pid 123 and ordinal 4 give "12304", padded to "00012304", then "000123-04". Padding
// never truncates a longer number.
QString VisitNoText(qint64 pid, int ordinal) {
    QString text = QString::number(pid) + QString::number(ordinal).rightJustified(2, QLatin1Char('0'));
    text = text.rightJustified(8, QLatin1Char('0'));
    return text.insert(text.size() - 2, QLatin1Char('-'));
}

// Splits a visit number into its parts; for example, 12304 gives file 123 and ordinal 4.
QString VisitNoText(qint64 rid2) { return VisitNoText(rid2 / 100, int(rid2 % 100)); }

// Returns the first check that fails, with its message, the widget to focus and the kind of
// failure, or nothing when every check passes. The insurance-number checks run first, and only for
// the insurer marked taminInsurer.
std::optional<CheckFailure> checkBeforeSave(const EntryTexts &t) {
    auto fail = [](const char *message, const char *focus, CheckFailure::Kind kind = CheckFailure::Kind::Entry) {
        return std::optional<CheckFailure>(CheckFailure{QString::fromUtf8(message), QString::fromLatin1(focus), kind});
    };
    if (t.taminInsurer) {
        const auto insNoFail = [&](const char *message, const char *focus) {
            return fail(message, focus, CheckFailure::Kind::InsuranceNumber);
        };
        // A complete number has all four parts, a page other than "00", and a national code of
        // exactly 10 characters (its untrimmed size).
        const bool complete = !blank(t.nationalCode) && !blank(t.insNo) && !blank(t.booklet) && !blank(t.page) &&
                              t.page.trimmed() != QLatin1String("00") && t.nationalCode.size() == 10;
        if (!complete) {
            // An incomplete number gets one message, chosen in this order: a wrong national-code
            // length; otherwise, with a real page given, the insurance number; otherwise the page.
            if (t.nationalCode.size() != 10) return insNoFail("آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد", "edtMeliCode");
            if (!blank(t.page) && t.page.trimmed() != QLatin1String("00"))
                return insNoFail("اطلاعات شماره بيمه را كامل وارد نماييد", "edtInsNo");
            return insNoFail("ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد", "edtPageNo");
        }
        // Once complete, the trimmed parts must be 4, 2 and 2 characters long.
        if (t.insNo.trimmed().size() != 4) return insNoFail("آيتم دوم مربوط به شماره بيمه بايد 4 رقم باشد", "edtInsNo");
        if (t.booklet.trimmed().size() != 2) return insNoFail("آيتم سوم مربوط به شماره دفترچه بايد دو رقم باشد", "edtBookNo");
        if (t.page.trimmed().size() != 2) return insNoFail("آيتم چهارم مربوط به شماره صفحه بايد دورقم باشد", "edtPageNo");
    }
    if (blank(t.name)) return fail(" نام وارد نشده است", "name");
    if (blank(t.family)) return fail(" نام خانوادگي وارد نشده است", "family");
    if (blank(t.insurer)) return fail(" بيمه مشخص نشده است", "c_bimeh");
    // Insurer code "0" needs neither a national code nor a validity date.
    if (t.insurer.trimmed() != QLatin1String("0") && blank(t.nationalCode))
        return fail(" شماره دفتر  بيمه مشخص نشده است", "daftar");
    if (t.insurer.trimmed() != QLatin1String("0") && (t.validityDate == kEmpty10 || blank(t.validityDate)))
        return fail("تاريخ اعتبار  بيمه مشخص نشده است", "etebar_date");
    // A date counts as missing when it equals its blank mask or is all spaces.
    if (t.admissionDate == kEmpty8 || blank(t.admissionDate)) return fail(" تاريخ پذيرش مشخص نشده است", "date_paziresh");
    if (t.examinationDate == kEmpty8 || blank(t.examinationDate)) return fail(" تاريخ معاينه مشخص نيست", "date_moayeneh");
    return std::nullopt;
}

namespace {
// The ordinal a repeat admission takes: one more than the larger of the file's
// admission count and its highest visit ordinal (a file whose count was never kept,
// or whose first visit came from the cashier, may already have visit 01).
QString nextOrdinalSql() {
    // For example, file 123 has base 12300 and top 12400. With Paznum 2 and a highest visit of
    // 12305, the larger value is 5 and the result is 6. With no visit rows, MAX is NULL, COALESCE
    // gives the base, and the difference is 0.
    return QStringLiteral(
        "CASE WHEN COALESCE(Paznum, 0) > (SELECT COALESCE(MAX(RID2), :base) - :base FROM d_register "
        "WHERE RID2 > :base AND RID2 < :top) THEN COALESCE(Paznum, 0) "
        "ELSE (SELECT COALESCE(MAX(RID2), :base) - :base FROM d_register WHERE RID2 > :base AND RID2 < :top) END + 1");
}
// Every placeholder the expression uses is bound by name, and :pid is for the enclosing statement.
// For example, pid 123 gives base 12300 and top 12400.
QVariantMap ordinalParams(qint64 pid) {
    return {{QStringLiteral("pid"), pid}, {QStringLiteral("base"), pid * 100}, {QStringLiteral("top"), pid * 100 + 100}};
}

// The visit of file pid from the ordinal on that no row holds (a payment, an event or
// a visit row of any file may hold a visit number no visit row of this file has).
qint64 freeVisit(const QSqlDatabase &d, qint64 pid, int ordinal) {
    return db::firstFreeNumber(d, QStringLiteral("bimar"), QStringLiteral("Paznum"), pid * 100 + ordinal);
}
}  // namespace

int nextOrdinal(const QSqlDatabase &d, qint64 pid) {
    const int ordinal =
        db::scalar(d, QStringLiteral("SELECT %1 FROM bimar WHERE pid_s = :pid").arg(nextOrdinalSql()), ordinalParams(pid)).toInt();
    // An ordinal above 99 is returned unchanged so that the caller can tell the file is full. Any
    // other ordinal moves on to the first free visit number and is turned back into an ordinal;
    // for example, free number 12307 gives 7.
    return ordinal > 99 ? ordinal : int(freeVisit(d, pid, ordinal) - pid * 100);
}

bool visitExists(const QSqlDatabase &d, qint64 rid2) {
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM d_register WHERE RID2 = :rid2"), {{QStringLiteral("rid2"), rid2}})
               .toLongLong() > 0;
}

qint64 admissionRowOfVisit(const QSqlDatabase &d, qint64 rid2) {
    // The file number is the visit number divided by 100, using integer division.
    const qint64 pid = rid2 / 100;
    const QVariant byDate = db::scalar(
        d,
        QStringLiteral("SELECT MAX(r.row) FROM register r JOIN d_register v ON v.RID2 = :rid2 "
                       "WHERE r.RID = :pid AND r.L_DATE = v.L_date"),
        {{QStringLiteral("rid2"), rid2}, {QStringLiteral("pid"), pid}});
    // The admission that shares the visit's examination date wins, the highest row among several.
    // Without one, or when the result is not positive, the file's highest admission is used.
    if (!byDate.isNull() && byDate.toLongLong() > 0) return byDate.toLongLong();
    return highestAdmission(d, pid);
}

Admission admissionOf(const AdmissionTexts &t) {
    Admission a;
    // Keys are written in mixed case; checkColumns compares them in lower case.
    a.patient = {{QStringLiteral("name"), t.name},       {QStringLiteral("family"), t.family},
                 {QStringLiteral("Father"), t.father},   {QStringLiteral("Dob"), t.birthDate},
                 {QStringLiteral("Job"), t.job},         {QStringLiteral("Address"), t.address},
                 {QStringLiteral("Phone"), t.phone}};
    a.reg = {{QStringLiteral("FROM_DATE"), t.admissionDate},
             {QStringLiteral("AGE"), numbers::columnValue(t.age, QStringLiteral("register"), QStringLiteral("AGE"))},
             {QStringLiteral("INS_CODE"), numbers::integerOf(t.insurer)},
             {QStringLiteral("etebar_date"), t.validityDate},
             {QStringLiteral("L_DATE"), t.examinationDate},
             {QStringLiteral("DCODE"), numbers::integerOf(t.doctor)},
             {QStringLiteral("P_OPID"), numbers::integerOf(t.operatorCode)}};
    // The insurance number columns are added only when storedInsNo gives a value for this insurer.
    if (const auto stored = insno::storedInsNo(t.insurer.trimmed(), t.insNo, t.taminCodes)) {
        a.reg.insert(QStringLiteral("InsNoTamin"), stored->insNoTamin);
        a.reg.insert(QStringLiteral("INS_NO"), stored->insNo);
    }
    const QString warning = t.warning.trimmed();
    a.visit = {{QStringLiteral("FROM_DATE"), t.admissionDate},
               {QStringLiteral("L_date"), t.examinationDate},
               {QStringLiteral("semat"), t.post},
               {QStringLiteral("EKHTAR"), warning.isEmpty() ? QStringLiteral("0") : warning},
               {QStringLiteral("C_ELAT"), numbers::integerOf(t.cause)},
               {QStringLiteral("BEHDASHTI"), t.healthIndex < 0 ? -1 : t.healthIndex + 1},
               {QStringLiteral("RADIO"), numbers::integerOf(t.radiology)},
               {QStringLiteral("ORJANS"), numbers::integerOf(t.emergency)},
               {QStringLiteral("LASEH"), numbers::integerOf(t.gums)},
               {QStringLiteral("PROTEZ"), t.prosthesis},
               {QStringLiteral("ORTO"), t.orthodontics},
               {QStringLiteral("tozih"), t.remark},
               {QStringLiteral("moaref"), t.referrer},
               {QStringLiteral("code_opr"), numbers::integerOf(t.operatorCode)}};
    // Array entries 0 to 3 become the columns numbered 1 to 4.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        a.visit.insert(QStringLiteral("RADIO") + n, t.radios[i]);
        a.visit.insert(QStringLiteral("DARMAN") + n, t.rootCanals[i]);
        a.visit.insert(QStringLiteral("TARMIM") + n, t.fillings[i]);
        a.visit.insert(QStringLiteral("JAR") + n, t.surgeries[i]);
    }
    a.history = t.history;
    return a;
}

// Reads the patient row, then the admission row belonging to the visit, then the visit row, and
// combines them into one Stored.
edited::Stored storedAdmission(const QSqlDatabase &d, qint64 pid, qint64 rid2) {
    edited::Stored s = edited::read(d, QStringLiteral("bimar"), QStringLiteral("pid_s"), pid);
    s << edited::read(d, QStringLiteral("register"), QStringLiteral("row"), admissionRowOfVisit(d, rid2));
    return s << edited::read(d, QStringLiteral("d_register"), QStringLiteral("RID2"), rid2);
}

Saved SaveAdmission(const QSqlDatabase &d, Mode mode, const Admission &given, qint64 curPid, qint64 curRid2,
                    const QString &today8, const QString &time, const edited::Loaded<Admission> &loaded) {
    // A disallowed column throws here, before any statement runs.
    checkColumns(given.patient, patientColumns());
    checkColumns(given.reg, registerColumns());
    checkColumns(given.visit, visitColumns());

    // An edit writes only what differs from the admission as it was loaded; the
    // admission's state and the time of the entry go with any change.
    // A new visit of a loaded patient writes, of the patient, only what differs from
    // the patient as read when the new visit began.
    const bool edit = mode == Mode::Edit && loaded;
    // A renewal compares only the patient, since its admission and visit are new rows written in
    // full.
    const bool patientCompared = (mode == Mode::Edit || mode == Mode::Renew) && loaded;
    Admission a = given;
    const auto readRow = [&](const QString &table) { return loaded ? loaded.stored.row(table) : QVariantMap(); };
    if (patientCompared) {
        // Each row compared with the row as read when the edit opened, an empty box
        // standing for what the save makes of it.
        const Admission empty = admissionOf(AdmissionTexts{});
        const auto asStored = [&](const QVariantMap &shown, const QString &table, const QVariantMap &blank) {
            // A table missing from what was read is compared exactly as it was shown.
            return loaded.stored.holds(table) ? edited::asLoaded(shown, loaded.stored.row(table), blank) : shown;
        };
        a.patient = edited::changedOnly(given.patient, asStored(loaded->patient, QStringLiteral("bimar"), empty.patient));
        if (edit) {
            a.reg = edited::changedOnly(given.reg, asStored(loaded->reg, QStringLiteral("register"), empty.reg));
            a.visit = edited::changedOnly(given.visit, asStored(loaded->visit, QStringLiteral("d_register"), empty.visit));
        }
    }
    // When edit is false, the comparison, and with it the use of loaded, is never reached. For
    // anything but an edit, the history counts as changed.
    const bool historyChanged = !edit || given.history != loaded->history;
    // An edit with no change at all still opens the transaction, but it does not reset TARKHIS or
    // restamp the admission.
    const bool anyChange = !edit || !a.patient.isEmpty() || !a.reg.isEmpty() || !a.visit.isEmpty() || historyChanged;

    return db::inTransaction(d, [&] {
        // The codes written (an edit's: those changed) name rows, or nothing is written.
        references::require(d, QStringLiteral("register"), a.reg);
        references::require(d, QStringLiteral("d_register"), a.visit);
        // The medical-history items chosen (an edit's: those added) name rows.
        if (historyChanged)
            for (int code : a.history)
                if (!edit || !loaded->history.contains(code))
                    references::require(d, QStringLiteral("d_savabegh_reg"), {{QStringLiteral("c_savabegh"), code}});
        Saved s;
        QVariantMap reg = a.reg;
        // Any change writes TARKHIS as 0.
        if (anyChange) reg.insert(QStringLiteral("TARKHIS"), 0);
        QVariantMap visit = a.visit;
        const QVariantMap visitStamp{{QStringLiteral("s_date"), today8}, {QStringLiteral("s_time"), time}};
        // New visit rows carry the save time. An edit passes the stamp to updateChanged instead.
        if (mode != Mode::Edit) visit.insert(visitStamp);

        switch (mode) {
        case Mode::New: {
            // A new file takes the next counter value and becomes visit 01; for example, file 5000
            // gets visit 500001 and Paznum 1.
            s.pid = db::nextCounter(d, QStringLiteral("ts_s"), QStringLiteral("tserial"));
            s.rid2 = s.pid * 100 + 1;
            QVariantMap patient = a.patient;
            patient.insert(QStringLiteral("pid_s"), s.pid);
            patient.insert(QStringLiteral("Paznum"), 1);
            insertRow(d, QStringLiteral("bimar"), patient);
            break;
        }
        case Mode::Renew: {
            s.pid = curPid;
            // Paznum is raised by the same expression nextOrdinal uses, and RETURNING gives the
            // new value in the same statement.
            const QVariant count = db::scalar(
                d, QStringLiteral("UPDATE bimar SET Paznum = %1 WHERE pid_s = :pid RETURNING Paznum").arg(nextOrdinalSql()),
                ordinalParams(curPid));
            // The patient row was deleted by another workstation since the file was loaded.
            if (!count.isValid()) throw db::RowGone();
            // An ordinal above 99 means the file has no visit numbers left.
            if (count.toInt() > 99) throw VisitsExhausted();
            // The count moves on with the visit past every visit number a row holds.
            s.rid2 = freeVisit(d, curPid, count.toInt());
            // Reaching the next file's range (pid*100+100) means every remaining number of this
            // file is taken.
            if (s.rid2 >= curPid * 100 + 100) throw VisitsExhausted();
            // Paznum is set to the ordinal actually used; for example, if 6 was counted but 12306
            // is taken and 12307 is free, Paznum becomes 7.
            if (s.rid2 != curPid * 100 + count.toInt())
                db::exec(d, QStringLiteral("UPDATE bimar SET Paznum = :n WHERE pid_s = :pid"),
                         {{QStringLiteral("n"), s.rid2 - curPid * 100}, {QStringLiteral("pid"), curPid}});
            // The patient columns about to be written must still hold what they held when the
            // visit began.
            if (patientCompared)
                edited::requireAsOpened(d, QStringLiteral("bimar"), QStringLiteral("pid_s"), curPid, a.patient.keys(),
                                        readRow(QStringLiteral("bimar")));
            updateRows(d, QStringLiteral("bimar"), a.patient, QStringLiteral("pid_s = :w_pid"), {{QStringLiteral("w_pid"), curPid}});
            break;
        }
        case Mode::Edit:
        case Mode::FromCash:
            s.pid = curPid;
            // A visit that comes from the cashier is always the file's visit 01.
            s.rid2 = mode == Mode::FromCash ? curPid * 100 + 1 : curRid2;
            if (edit)
                edited::requireAsOpened(d, QStringLiteral("bimar"), QStringLiteral("pid_s"), curPid, a.patient.keys(),
                                        readRow(QStringLiteral("bimar")));
            // Only Edit passes edited, so only an edit throws when the patient row has
            // disappeared.
            updateRows(d, QStringLiteral("bimar"), a.patient, QStringLiteral("pid_s = :w_pid"), {{QStringLiteral("w_pid"), curPid}},
                       mode == Mode::Edit);
            break;
        }

        // The admission row: kind and the time of the entry in every mode.
        if (anyChange) {
            reg.insert(QStringLiteral("bimar_kind"), 1);
            reg.insert(QStringLiteral("date_sabt"), today8);
            reg.insert(QStringLiteral("time_sabt"), time);
        }
        if (mode == Mode::New || mode == Mode::Renew) {
            reg.insert(QStringLiteral("RID"), s.pid);
            reg.insert(QStringLiteral("PID"), s.pid);
            insertRow(d, QStringLiteral("register"), reg);
        } else {
            // An edit updates the admission that belongs to its visit; a cashier visit updates the
            // file's highest admission.
            const qint64 row = mode == Mode::Edit ? admissionRowOfVisit(d, s.rid2) : highestAdmission(d, s.pid);
            if (edit) {
                // The admission the edit read: every column the save writes, those the
                // user changed and those its rules set ("not discharged", the kind, when
                // it was saved), as read; a rule's value the row holds already is not
                // written again.
                const QVariantMap read = readRow(QStringLiteral("register"));
                // The admission read when the edit opened must be the same row the save now
                // resolves; otherwise db::RowChanged is thrown.
                if (!read.isEmpty() && read.value(QStringLiteral("row")).toLongLong() != row)
                    throw db::RowChanged(QStringLiteral("register"));
                edited::requireAsOpened(d, QStringLiteral("register"), QStringLiteral("row"), row, reg.keys(), read);
                // For example, TARKHIS already 0 in the row as read, and not changed by the user,
                // is left out of the update.
                for (const char *rule : {"TARKHIS", "bimar_kind"}) {
                    const QString column = QLatin1String(rule);
                    // The read row's columns are looked up in lower case.
                    const auto was = read.constFind(column.toLower());
                    if (!a.reg.contains(column) && was != read.cend() && edited::sameValue(was.value(), reg.value(column)))
                        reg.remove(column);
                }
            }
            // When nothing is left to write, updateRows runs no statement.
            updateRows(d, QStringLiteral("register"), reg, QStringLiteral("row = :w_row"), {{QStringLiteral("w_row"), row}});
        }

        // The visit row.
        if (mode == Mode::Edit) {
            // visit holds what the user changed: each still as the edit read it.
            edited::updateChanged(d, QStringLiteral("d_register"), QStringLiteral("RID2"), s.rid2, visit,
                                  edited::Opened({}, readRow(QStringLiteral("d_register"))), visitStamp);
        } else {
            // A new visit row gets its file and visit numbers here.
            visit.insert(QStringLiteral("RID"), s.pid);
            visit.insert(QStringLiteral("PID"), s.pid);
            visit.insert(QStringLiteral("RID2"), s.rid2);
            insertRow(d, QStringLiteral("d_register"), visit);
        }

        // The medical history of the visit: replaced whole.
        if (!historyChanged) return s;
        // Every history item of the visit is deleted, then each chosen code is inserted again with
        // today's date.
        db::exec(d, QStringLiteral("DELETE FROM d_savabegh_reg WHERE rid = :rid"), {{QStringLiteral("rid"), s.rid2}});
        for (int code : a.history)
            db::exec(d, QStringLiteral("INSERT INTO d_savabegh_reg (pid, rid, c_savabegh, s_date) VALUES (:pid, :rid, :c, :d)"),
                     {{QStringLiteral("pid"), s.pid}, {QStringLiteral("rid"), s.rid2}, {QStringLiteral("c"), code},
                      {QStringLiteral("d"), today8}});
        return s;
    });
}

bool isDischarged(const QSqlDatabase &d, qint64 pid) {
    // Looks up TARKHIS on the file's highest admission.
    const QVariant v = db::scalar(d, QStringLiteral("SELECT TARKHIS FROM register WHERE row = :row"),
                                  {{QStringLiteral("row"), highestAdmission(d, pid)}});
    // A missing or NULL TARKHIS, or 0, means the patient has not been discharged.
    return !v.isNull() && v.toLongLong() != 0;
}

bool continueTreatment(const QSqlDatabase &d, qint64 pid, const QString &examinationDate) {
    return db::inTransaction(d, [&] {
        // Takes the latest admission with this examination date. Without one, the function returns
        // false and changes nothing.
        const QVariant row = db::scalar(d, QStringLiteral("SELECT MAX(row) FROM register WHERE RID = :pid AND L_DATE = :d"),
                                        {{QStringLiteral("pid"), pid}, {QStringLiteral("d"), examinationDate}});
        if (row.isNull()) return false;
        // Clears the discharge fields and sets TARKHIS to 0 on that one admission.
        db::exec(d, QStringLiteral("UPDATE register SET T_OPID = 0, TO_DATE = '', TO_HOUR = '', TARKHIS = 0 WHERE row = :row"),
                 {{QStringLiteral("row"), row}});
        return true;
    });
}

std::optional<qint64> giveInternalNumber(const QSqlDatabase &d, qint64 rid2) {
    return db::inTransaction(d, [&]() -> std::optional<qint64> {
        const QVariant current = db::scalar(d, QStringLiteral("SELECT Rid_Temp FROM d_register WHERE RID2 = :rid2"),
                                            {{QStringLiteral("rid2"), rid2}});
        // A number is given only when the visit exists and has no Rid_Temp yet. A missing visit or
        // an existing number returns nothing.
        if (!current.isValid() || !current.isNull()) return std::nullopt;
        const qint64 number = db::nextCounter(d, QStringLiteral("ts_s"), QStringLiteral("tserial_temp"));
        db::exec(d, QStringLiteral("UPDATE d_register SET Rid_Temp = :n WHERE RID2 = :rid2"),
                 {{QStringLiteral("n"), number}, {QStringLiteral("rid2"), rid2}});
        return number;
    });
}

Statement knownPatientsStatement(const QString &insNoText, qint64 insCode, bool prefix) {
    // Gives one row per patient, with the latest admission date. The prefix form compares only the
    // first 10 characters of InsNoTamin.
    return {QStringLiteral("SELECT b.pid_s, b.family, b.name, b.Father, b.Paznum, MAX(r.FROM_DATE) AS FROM_DATE "
                           "FROM register r JOIN bimar b ON r.PID = b.pid_s WHERE r.INS_CODE = :code AND %1 "
                           "GROUP BY b.pid_s, b.family, b.name, b.Father, b.Paznum ORDER BY b.pid_s")
                .arg(prefix ? QStringLiteral("SUBSTR(r.InsNoTamin, 1, 10) = :v") : QStringLiteral("r.InsNoTamin = :v")),
            {{QStringLiteral("code"), insCode}, {QStringLiteral("v"), insNoText}}};
}

bool namesPatient(const QString &insNoText) {
    const QString number = insNoText.trimmed();
    // An empty number, or "0", names no patient.
    return !number.isEmpty() && number != QLatin1String("0");
}

QList<QVariantMap> findKnownPatients(const QSqlDatabase &d, const QString &insNoText, qint64 insCode, bool taminInsurer) {
    if (!namesPatient(insNoText)) return {};
    auto run = [&](bool prefix) {
        const Statement st = knownPatientsStatement(insNoText, insCode, prefix);
        QList<QVariantMap> rows;
        QSqlQuery q = db::exec(d, st.sql, st.params);
        while (q.next()) rows << rowOf(q, false);
        return rows;
    };
    QList<QVariantMap> rows = run(false);
    // An exact match is tried first. Only for taminInsurer, and only when that finds nothing, is
    // the 10-character prefix tried.
    if (rows.isEmpty() && taminInsurer) rows = run(true);
    return rows;
}

std::optional<QVariantMap> loadPatient(const QSqlDatabase &d, qint64 pid, qint64 rid2, bool kindOne) {
    // DESIGN's rule: the admission with the visit's examination date, the highest row
    // among several, else the file's highest row.
    QVariant visitDate;
    // The visit's date is read only when the visit belongs to this file.
    if (rid2 / 100 == pid)
        visitDate = db::scalar(d, QStringLiteral("SELECT L_date FROM d_register WHERE RID2 = :rid2"),
                               {{QStringLiteral("rid2"), rid2}});
    QSqlQuery q = db::exec(
        d,
        QStringLiteral("SELECT b.pid_s, b.name, b.family, b.Father, b.Dob, b.Job, b.Address, b.Phone, b.Paznum, r.RID, "
                       "r.PID, r.TARKHIS, r.FROM_DATE, r.L_DATE, r.FROM_HOUR, r.TO_DATE, r.TO_HOUR, r.INS_CODE, "
                       "r.InsNoTamin, r.DCODE, r.AGE, r.bimar_kind, r.etebar_date "
                       "FROM register r JOIN bimar b ON r.PID = b.pid_s WHERE r.RID = :pid%1 "
                       "ORDER BY CASE WHEN r.L_DATE = :ld THEN 0 ELSE 1 END, r.row DESC LIMIT 1")
            .arg(kindOne ? QStringLiteral(" AND r.bimar_kind = 1") : QString()),
        {{QStringLiteral("pid"), pid}, {QStringLiteral("ld"), visitDate.isValid() ? visitDate : QVariant(QMetaType(QMetaType::QString))}});
    if (!q.next()) return std::nullopt;
    return rowOf(q, true);
}

std::optional<QVariantMap> loadVisit(const QSqlDatabase &d, qint64 rid2) {
    // View rows with no PID are skipped.
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT * FROM dent_bimar_reg_v WHERE RID2 = :rid2 AND PID IS NOT NULL"),
                           {{QStringLiteral("rid2"), rid2}});
    if (!q.next()) return std::nullopt;
    return rowOf(q, true);
}

std::optional<HistoryItem> historyItem(const QSqlDatabase &d, qint64 code) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT code, name FROM d_savabegh_pezeshki WHERE code = :c"),
                           {{QStringLiteral("c"), code}});
    if (!q.next()) return std::nullopt;
    return HistoryItem{q.value(0).toInt(), q.value(1).toString()};
}

QVariant warningName(const QSqlDatabase &d, qint64 code) {
    return db::scalar(d, QStringLiteral("SELECT name FROM d_ekhtar WHERE code = :c"), {{QStringLiteral("c"), code}});
}

QList<HistoryItem> loadHistory(const QSqlDatabase &d, qint64 rid2) {
    QList<HistoryItem> items;
    // Items come in row order, using the ordering that db::nullsLow builds for row.
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT c_savabegh, n_savabegh FROM dent_savabegh_v WHERE rid = :rid ORDER BY ") +
                               db::nullsLow(QStringLiteral("row")),
                           {{QStringLiteral("rid"), rid2}});
    while (q.next()) items << HistoryItem{q.value(0).toInt(), q.value(1).toString()};
    return items;
}

std::optional<int> birthYearOfAge(int currentYear, const QString &age) {
    // An empty age gives the current year, that is, age 0.
    if (age.trimmed().isEmpty()) return currentYear;
    const std::optional<double> years = numbers::read(age, numbers::Kind::Count);
    // For example, current year 1403 and age "30" give 1373. An age above currentYear -
    // kFirstBirthYear, or one that cannot be read, gives nothing, and a fractional age is
    // truncated.
    if (!years || *years > currentYear - kFirstBirthYear) return std::nullopt;
    return currentYear - int(*years);
}

std::optional<int> ageOfBirthYear(int currentYear, const QString &birthYear) {
    bool number = false;
    const int year = birthYear.trimmed().toInt(&number);
    // The text must be a number no later than the current year and must not fall below
    // kFirstBirthYear when compared as text. For example, 1403 and "1373" give 30.
    if (!number || currentYear < year || birthYear.trimmed() < QString::number(kFirstBirthYear)) return std::nullopt;
    return currentYear - year;
}

}  // namespace admission
