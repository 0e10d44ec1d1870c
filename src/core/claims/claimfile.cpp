#include "core/claims/claimfile.h"

#include "core/database/db.h"
#include "core/database/dbfiles.h"
#include "core/database/schema_model.h"
#include "core/reports/filter.h"
#include "core/reports/totals.h"
#include "core/shell/insno.h"

#include <QHash>
#include <QMetaType>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <numeric>
#include <tuple>
#include <vector>
#include <cmath>

namespace claims {

namespace {

const QString kNotNumber = QStringLiteral("مقدار «%1» در %2 عدد صحيح نيست");
const QString kNotAmount = QStringLiteral("مقدار «%1» در %2 عدد نيست");

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// yy/mm/dd -> yymmdd
QString yymmdd(const QString &date8) { return date8.mid(0, 2) + date8.mid(3, 2) + date8.mid(6, 2); }

// A whole number written in a text column, or none.
std::optional<qint64> wholeNumber(const QVariant &v) {
    bool ok = false;
    const qint64 n = normalise(v.toString()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Key of a page (file, page, date) or of a record (and prescription number, doctor, kind).

struct Cp1256 {
    QByteArray fromUnicode;  // per UTF-16 unit its byte, "?" for none: one look-up per character
    QString toUnicode[256];
    Cp1256() : fromUnicode(0x10000, '?') {
        QStringDecoder decoder("windows-1256");
        for (int b = 255; b >= 0; --b) {  // the lowest byte of a character wins
            const QString u = decoder.decode(QByteArray(1, char(b)));
            toUnicode[b] = u;
            if (u.size() == 1) fromUnicode[u.at(0).unicode()] = char(b);
        }
    }
};
const Cp1256 &cp1256() {
    static const Cp1256 table;
    return table;
}

// An amount or count of the file: none for a missing value, else amountText; a value
// that is no finite number is refused, so the file holds nothing its reader refuses.
QString claimAmount(const QVariant &v, const char *tag) {
    if (blank(v)) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) throw Error(kNotAmount.arg(v.toString(), QLatin1String(tag)));
    return amountText(v);
}

bool allDigits(const QString &s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Values compared as the databases order and group them: null first, then numbers by
// value, then texts character by character (by code point, as SQLite's binary and
// PostgreSQL's "C" order do).
int rank(const QVariant &v) {
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return 1;
    case QMetaType::Double:
    case QMetaType::Float:
        return 2;
    default:
        return 3;
    }
}

int codePointOrder(char16_t u) {  // UTF-16 units in the order of the code points they make
    return u >= 0xE000 ? u - 0x800 : u >= 0xD800 ? u + 0x2000 : u;
}

// A value as it is compared: its class (null, number, text) and its content. A text
// is viewed in place; one of another type is held in owned.
struct Sortable {
    int cls = 0;  // 0 null, 1 number, 2 text
    bool real = false;
    qint64 whole = 0;
    double value = 0;
    QStringView text;
};

Sortable sortable(const QVariant &v, std::deque<QString> &owned) {
    Sortable out;
    switch (rank(v)) {
    case 0:
        break;
    case 1:
        out.cls = 1;
        out.whole = v.toLongLong();
        break;
    case 2:
        out.cls = 1;
        out.real = true;
        out.value = v.toDouble();
        break;
    default:
        out.cls = 2;
        if (v.typeId() == QMetaType::QString) {
            out.text = *static_cast<const QString *>(v.constData());
        } else {
            owned.push_back(v.toString());
            out.text = owned.back();
        }
    }
    return out;
}

int compare(const Sortable &a, const Sortable &b) {
    if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
    if (a.cls == 1) {
        if (!a.real && !b.real) return a.whole < b.whole ? -1 : a.whole > b.whole ? 1 : 0;
        const double x = a.real ? a.value : double(a.whole), y = b.real ? b.value : double(b.whole);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.cls == 0) return 0;
    const auto [p, q] = std::mismatch(a.text.begin(), a.text.end(), b.text.begin(), b.text.end());
    if (p != a.text.end() && q != b.text.end()) return codePointOrder(p->unicode()) < codePointOrder(q->unicode()) ? -1 : 1;
    return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
}

int compareValues(const QVariant &a, const QVariant &b) {
    std::deque<QString> owned;
    return compare(sortable(a, owned), sortable(b, owned));
}

// One part of a grouping key, appended without a temporary: values equal as
// compareValues finds them give equal parts.
void appendKey(QString &key, const QVariant &v) {
    const auto number = [&key](qint64 n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        key += QLatin1Char('n');
        key += QLatin1StringView(digits, end - digits);
    };
    switch (rank(v)) {
    case 0:
        key += QLatin1Char('\x01');
        break;
    case 1:
        number(v.toLongLong());
        break;
    case 2: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9e18) {
            number(qint64(d));
        } else {
            char digits[40];
            const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
            key += QLatin1Char('n');
            key += QLatin1StringView(digits, end - digits);
        }
        break;
    }
    default:
        key += QLatin1Char('t');
        if (v.typeId() == QMetaType::QString) key += *static_cast<const QString *>(v.constData());
        else key += v.toString();
    }
    key += QLatin1Char('\x02');
}

// A key of several values in a buffer that is reused.
const QString &keyOf(QString &buffer, std::initializer_list<const QVariant *> values) {
    buffer.clear();
    for (const QVariant *v : values) appendKey(buffer, *v);
    return buffer;
}

// A sum as SQL takes it: null when every value is null, whole while every value is.
struct Sum {
    bool any = false, real = false;
    qint64 whole = 0;
    double value = 0;
    void add(const QVariant &v) {
        const int r = rank(v);
        if (r == 0) return;
        any = true;
        if (r == 1 && !real) whole += v.toLongLong();
        else if (!real) {
            real = true;
            value = double(whole) + v.toDouble();
        } else value += v.toDouble();
    }
    QVariant result() const { return !any ? QVariant() : real ? QVariant(value) : QVariant(whole); }
};

// The file's order of the records: kind of service, date and council number (or
// council number first), prescription number, file, page, doctor, insurer,
// insurance number and validity; then names, so that the order never depends on
// how a database returned equal rows. Gives the records' indexes in that order.
std::vector<int> fileOrder(const std::vector<Record> &records, bool byDoctor) {
    const QVariant Record::*fields[] = {
        &Record::helptypeid, byDoctor ? &Record::nezam : &Record::date_noskheh,
        byDoctor ? &Record::date_noskheh : &Record::nezam, &Record::radif, &Record::pid, &Record::pageno, &Record::dcode,
        &Record::ins_code, &Record::insnotamin, &Record::etebar_date, &Record::d_name, &Record::name, &Record::family};
    constexpr size_t kFields = std::size(fields);
    std::deque<QString> owned;
    std::vector<std::array<Sortable, kFields>> keys(records.size());
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t f = 0; f < kFields; ++f) keys[r][f] = sortable(records[r].*fields[f], owned);
    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t f = 0; f < kFields; ++f)
            if (const int c = compare(keys[a][f], keys[b][f])) return c < 0;
        return false;
    });
    return order;
}

// The admission of each visit of the period's events once: file number, visit, and
// the admission's insurer, insurance number, validity and patient's names. On
// PostgreSQL the admission is looked up per visit, in visit order (a plan that reads
// the whole register instead is several times slower for a month).
QString visitsOfPeriod(const QSqlDatabase &db) {
    const QString visits = QStringLiteral(
        "WITH vis AS (SELECT DISTINCT e.Rid, e.PID FROM d_Events e "
        "WHERE e.date_noskheh >= :f AND e.date_noskheh <= :t ORDER BY e.Rid) ");
    const QString admission = schema::admissionOf(QStringLiteral("v"), QStringLiteral("vis.PID"));
    if (db::dialectOf(db) == db::Dialect::Postgres)
        return visits + QStringLiteral(
                            "SELECT vis.Rid, vis.PID, a.INS_CODE, a.InsNoTamin, a.etebar_date, a.name, a.family FROM vis "
                            "LEFT JOIN d_register v ON v.RID2 = vis.Rid LEFT JOIN LATERAL (SELECT r.INS_CODE, r.InsNoTamin, "
                            "r.etebar_date, b.name, b.family FROM register r LEFT JOIN bimar b ON b.pid_s = r.PID "
                            "WHERE r.row = %1 OFFSET 0) a ON TRUE")
                            .arg(admission);
    return visits + QStringLiteral(
                        "SELECT vis.Rid, vis.PID, r.INS_CODE, r.InsNoTamin, r.etebar_date, b.name, b.family FROM vis "
                        "LEFT JOIN d_register v ON v.RID2 = vis.Rid LEFT JOIN register r ON r.row = %1 "
                        "LEFT JOIN bimar b ON b.pid_s = r.PID")
                        .arg(admission);
}

void checkDates(const Selection &s) {
    for (const QString &d : {s.fromDate, s.toDate}) {
        const CompletedDate c = completeDate(d);
        if (d == reports::kEmptyDate || !c.ok || c.text != d) throw Error(kMsgWrongDate);
    }
}

}  // namespace

CompletedDate completeDate(const QString &text) {
    if (text == reports::kEmptyDate) return {text, true};
    const QString padded = text.leftJustified(8, QLatin1Char(' '));
    QString year = padded.mid(0, 2).remove(QLatin1Char(' '));
    QString month = padded.mid(3, 2).remove(QLatin1Char(' '));
    QString day = padded.mid(6, 2).remove(QLatin1Char(' '));
    if (month.size() == 1) month.prepend(QLatin1Char('0'));
    if (day.size() == 1) day.prepend(QLatin1Char('0'));
    if (year.size() == 1) year = QStringLiteral("99");
    CompletedDate out{year + QLatin1Char('/') + month + QLatin1Char('/') + day, true};
    const bool digits = allDigits(year) && allDigits(month) && allDigits(day);
    const int d = day.toInt(), m = month.toInt();
    if (!digits || d == 0 || d > 31 || m == 0 || m > 12 || (d > 30 && m > 6)) out.ok = false;
    return out;
}

QString normalise(const QString &value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'ی') out += QChar(u'ي');
        else if (u >= 0x06F0 && u <= 0x06F9) out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) out += QChar(u'0' + (u - 0x0660));
        else if (u == u'<' || u == u'\r' || u == u'\n') out += QLatin1Char(' ');
        else out += c;
    }
    return out;
}

QByteArray encode1256(const QString &text) {
    const Cp1256 &t = cp1256();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        // A character beyond the Basic Multilingual Plane is one character: one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        out += t.fromUnicode.at(c.unicode());
    }
    return out;
}

namespace {

// The bytes of the file as they are written: each value normalised and encoded in
// one pass, through one table per UTF-16 unit made from normalise and the code page.
class FileText {
public:
    explicit FileText(qsizetype expected) { m_out.reserve(expected); }
    void raw(const char *ascii) { m_out.append(ascii); }
    void line(const char *ascii = "") {
        m_out.append(ascii);
        m_out.append("\r\n", 2);
    }
    void pair(const char *tag, QStringView value) {
        m_out.append('<');
        m_out.append(tag);
        m_out.append('>');
        text(value);
        m_out.append("</", 2);
        m_out.append(tag);
        m_out.append('>');
    }
    QByteArray bytes() const { return m_out; }

private:
    static const QByteArray &table() {
        static const QByteArray t = [] {
            QByteArray bytes(0x10000, '?');
            const QByteArray &code = cp1256().fromUnicode;
            for (int u = 0; u < 0x10000; ++u) bytes[u] = code.at(normalise(QString(QChar(char16_t(u)))).at(0).unicode());
            return bytes;
        }();
        return t;
    }
    void text(QStringView value) {
        const QByteArray &t = table();
        const qsizetype at = m_out.size();
        m_out.resize(at + value.size());
        char *p = m_out.data() + at;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char16_t u = value.at(i).unicode();
            // A character beyond the Basic Multilingual Plane is one character: one "?".
            if (QChar::isHighSurrogate(u) && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) ++i;
            *p++ = t.at(u);
        }
        m_out.resize(p - m_out.constData());
    }

    QByteArray m_out;
};

}  // namespace

QString decode1256(const QByteArray &bytes) {
    const Cp1256 &t = cp1256();
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) out += t.toUnicode[uchar(b)];
    return out;
}

QString amountText(const QVariant &value) {
    if (value.isNull() || !value.isValid()) return {};
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok) return normalise(value.toString());
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    if (v == std::floor(v) && std::isfinite(v)) {
        // A whole value of 16 digits or more: its 15 significant digits, then zeros.
        const QString e = QString::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde+XX
        const int exponent = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt();
        const QString digits = e.left(1) + e.mid(2, 14);
        return (v < 0 ? QStringLiteral("-") : QString()) + digits + QString(exponent - 14, QLatin1Char('0'));
    }
    return QString::number(v, 'g', 15);
}

QString nationalCode(const QVariant &num, bool sixDigits) {
    if (blank(num)) return {};
    const auto n = wholeNumber(num);
    if (!n || *n < 0) throw Error(kNotNumber.arg(num.toString(), QStringLiteral("كد ملي سرويس")));
    const QString t = QString::number(*n);
    if (t.size() <= 4) return t.rightJustified(6, QLatin1Char('0'));
    if (t.size() == 5 && sixDigits) return QLatin1Char('0') + t;
    return t;
}

QString insuranceNumber(const QVariant &insNo, const QVariant &insCode, const QStringList &taminCodes) {
    if (insNo.isNull()) return {};
    const QString s = normalise(insNo.toString());
    if (!insno::isTaminInsurer(insCode.toString(), taminCodes)) return s;
    const insno::Parts p = insno::partsOf(s);
    if (p.insNo == QString(insno::kInsNoLength, QLatin1Char('0')) || p.insNo.trimmed().isEmpty()) return p.meliCode;
    return insno::digitsOf(p);
}

QString servicesText(const QList<QPair<QVariant, QVariant>> &nameAndTariff) {
    QString out;
    for (const auto &[name, tariff] : nameAndTariff)
        out += name.toString() + QStringLiteral(" (") + amountText(tariff) + QStringLiteral(");      ");
    return out;
}

ClaimData collectRecords(const QSqlDatabase &db, const Selection &selection) {
    checkDates(selection);
    ClaimData data;
    data.selection = selection;
    const QVariantMap period{{QStringLiteral("f"), selection.fromDate}, {QStringLiteral("t"), selection.toDate}};

    // The chosen insurers and doctor, as the records' values are compared.
    QVariantList insurers;
    for (const QString &code : selection.insurers) {
        const auto n = wholeNumber(code);
        insurers << (n ? QVariant(*n) : QVariant(code));
    }
    std::optional<QVariant> doctor;
    if (!selection.doctor.trimmed().isEmpty()) {
        const auto n = wholeNumber(selection.doctor);
        doctor = n ? QVariant(*n) : QVariant(selection.doctor.trimmed());
    }

    struct Admission {
        QVariant insCode, insNo, valid, name, family;
    };
    QHash<QString, QList<Admission>> admissions;  // per visit and file
    QString visitKey, pageKey, key;
    const bool pg = db::dialectOf(db) == db::Dialect::Postgres;
    const auto run = [&](const QString &sql) { return pg ? db::exec(db, sql, period) : db::execForwardOnly(db, sql, period); };
    QSqlQuery visits = run(visitsOfPeriod(db));
    while (visits.next()) {
        const QVariant rid = visits.value(0), pid = visits.value(1);
        admissions[keyOf(visitKey, {&rid, &pid})].append(
            {visits.value(2), visits.value(3), visits.value(4), visits.value(5), visits.value(6)});
    }

    // The services and doctors by code, as the events meet them.
    QHash<QString, std::array<QVariant, 3>> services, doctors;  // kind, name, national code | name, council number
    for (const auto &[table, columns, into] :
         {std::tuple{"services", "code, HelpTypeID, name, Num", &services}, std::tuple{"doctors", "code, name, nezam, NULL", &doctors}}) {
        QSqlQuery q = run(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(columns), QLatin1String(table)));
        while (q.next()) {
            const QVariant code = q.value(0);
            into->insert(keyOf(key, {&code}), {q.value(1), q.value(2), q.value(3)});
        }
    }
    // A NULL code names no row, as in a join: not even a row whose code is NULL.
    const std::array<QVariant, 3> none{};
    const auto byCode = [&](const QHash<QString, std::array<QVariant, 3>> &list, const QVariant &code) -> const std::array<QVariant, 3> & {
        if (code.isNull()) return none;
        const auto found = list.constFind(keyOf(key, {&code}));
        return found == list.cend() ? none : *found;
    };

    // Every event of the period once, in recording order: the services text of each
    // page, and each chosen event into its record.
    QSqlQuery events = run(
        QStringLiteral("SELECT e.PID, e.pageno, e.date_noskheh, e.radif, e.Dcode, e.Rid, e.Service, e.tarefeh, e.ntarefeh, "
                       "e.sahmins, e.sahmp, e.Snum FROM d_Events e "
                       "WHERE e.date_noskheh >= :f AND e.date_noskheh <= :t ORDER BY e.row"));
    enum { Pid, Page, Date, Radif, Dcode, Rid, Service, Tarefeh, NTarefeh, Sahmins, Sahmp, Snum, Kind, Name, Num, DName, Nezam };
    QHash<QString, int> pageOf;  // page key -> index in pageServices
    std::vector<QList<QPair<QVariant, QVariant>>> pageServices;
    QHash<QString, int> recordOf;  // grouping key -> index in records
    std::vector<Record> records;
    std::vector<std::array<Sum, 3>> sums;
    std::vector<int> pages;  // per record, its page
    const QList<Admission> noAdmission{Admission{}};
    std::array<QVariant, Nezam + 1> e;
    while (events.next()) {
        for (int c = 0; c <= Snum; ++c) e[c] = events.value(c);
        const std::array<QVariant, 3> &service = byCode(services, e[Service]), &doctorRow = byCode(doctors, e[Dcode]);
        e[Kind] = service[0];
        e[Name] = service[1];
        e[Num] = service[2];
        e[DName] = doctorRow[0];
        e[Nezam] = doctorRow[1];
        auto pageAt = pageOf.constFind(keyOf(pageKey, {&e[Pid], &e[Page], &e[Date]}));
        if (pageAt == pageOf.cend()) {
            pageAt = pageOf.insert(pageKey, int(pageServices.size()));
            pageServices.emplace_back();
        }
        const int page = *pageAt;
        pageServices[page].append({e[Name], e[Tarefeh]});
        if (doctor && compareValues(e[Dcode], *doctor) != 0) continue;
        const auto found = admissions.constFind(keyOf(visitKey, {&e[Rid], &e[Pid]}));
        for (const Admission &a : found == admissions.cend() ? noAdmission : *found) {
            if (!insurers.isEmpty() &&
                std::none_of(insurers.cbegin(), insurers.cend(), [&](const QVariant &c) { return compareValues(a.insCode, c) == 0; }))
                continue;
            keyOf(key, {&e[DName], &e[Nezam], &e[Page], &e[Date], &a.insCode, &a.insNo, &a.valid, &a.name, &a.family,
                        &e[Pid], &e[Dcode], &e[Radif], &e[Kind]});
            auto at = recordOf.constFind(key);
            if (at == recordOf.cend()) {
                Record r;
                r.d_name = e[DName];
                r.nezam = e[Nezam];
                r.pageno = e[Page];
                r.date_noskheh = e[Date];
                r.ins_code = a.insCode;
                r.insnotamin = a.insNo;
                r.etebar_date = a.valid;
                r.name = a.name;
                r.family = a.family;
                r.pid = e[Pid];
                r.dcode = e[Dcode];
                r.radif = e[Radif];
                r.helptypeid = e[Kind];
                records.push_back(std::move(r));
                sums.emplace_back();
                pages.push_back(page);
                at = recordOf.insert(key, int(records.size()) - 1);
            }
            const int i = *at;
            sums[i][0].add(e[Tarefeh]);
            sums[i][1].add(e[Sahmins]);
            sums[i][2].add(e[Sahmp]);
            records[i].items.append({e[Kind], e[Num], e[NTarefeh], e[Sahmins], e[Sahmp], e[Snum]});
        }
    }
    std::vector<QString> servicesOf(pageServices.size());  // each page's text made once
    for (size_t i = 0; i < records.size(); ++i) {
        Record &r = records[i];
        r.s_tarefeh = sums[i][0].result();
        r.s_sahmins = sums[i][1].result();
        r.s_sahmp = sums[i][2].result();
        QString &text = servicesOf[pages[i]];
        if (text.isNull()) text = servicesText(pageServices[pages[i]]);
        r.services = text;
    }
    const std::vector<int> order = fileOrder(records, selection.byDoctor);
    data.records.reserve(qsizetype(order.size()));
    for (const int i : order) data.records.append(std::move(records[i]));

    for (const Record &r : std::as_const(data.records)) {
        if (!blank(r.pageno) && !wholeNumber(r.pageno))
            throw Error(kNotNumber.arg(r.pageno.toString(), QStringLiteral("شماره صفحه")));
        data.listTotal += reports::roundHalfEven(r.s_sahmins.toDouble());
    }
    for (const Record &r : std::as_const(data.records))
        for (const Item &i : r.items) {
            nationalCode(i.num, selection.sixDigits);  // refuses a code that is not a number
            data.fileTotal += reports::roundHalfEven(i.sahmins.toDouble());
        }
    return data;
}

ClaimData collect(const QSqlDatabase &db, const Selection &selection) {
    if (selection.insurers.isEmpty()) throw Error(kMsgNoInsurer);
    ClaimData data = collectRecords(db, selection);
    data.dc = db::scalar(db, QStringLiteral("SELECT code_bimeh FROM organs_m WHERE CODE = :c"),
                         {{QStringLiteral("c"), wholeNumber(selection.insurers.first()).value_or(-1)}});
    QSqlQuery settings = db::exec(db, QStringLiteral("SELECT n_clinic, code_software FROM d_tanzimat"));
    if (settings.next()) {
        data.dn = settings.value(0);
        data.cr = settings.value(1);
    }
    return data;
}

QByteArray render(const ClaimData &data) {
    const Selection &s = data.selection;
    // Every line ends with CR LF; values are normalised and encoded as they are written.
    FileText out(512 + data.records.size() * 700);
    out.line("<Y>");
    out.line("<HR>");
    out.pair("DC", blank(data.dc) ? QString() : data.dc.toString());
    out.line();
    out.pair("DN", data.dn.isNull() ? QString() : data.dn.toString());
    out.line();
    out.pair("CR", data.cr.isNull() ? QStringLiteral("v5") : data.cr.toString());
    out.line();
    out.pair("RC", QString::number(data.records.size()));
    out.line();
    out.pair("FD", yymmdd(s.fromDate));
    out.line();
    out.pair("TD", yymmdd(s.toDate));
    out.line();
    out.line("</HR>");
    int sq = 0;
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    const auto amount = [](const QVariant &v, const char *column) {
        const QString a = claimAmount(v, column);
        return a.isEmpty() ? QStringLiteral("0") : a;
    };
    for (const Record &r : data.records) {
        const QVariant &date = r.date_noskheh, &valid = r.etebar_date, &page = r.pageno;
        const QString nd = blank(date) ? QString() : yymmdd(date.toString());
        const QString vd = blank(valid) ? QString()
                                        : valid.toString().mid(0, 4) + valid.toString().mid(5, 2) +
                                              valid.toString().mid(8, 2);
        QString pc = normalise(text(r.nezam));
        while (!pc.isEmpty() && pc.front() <= QLatin1Char(' ')) pc.remove(0, 1);
        while (!pc.isEmpty() && pc.back() <= QLatin1Char(' ')) pc.chop(1);
        out.line("<X>");
        out.line("<PH>");
        out.pair("SQ", QString::number(++sq));
        out.pair("ND", nd);
        out.pair("RD", nd);
        out.pair("VD", vd);
        out.pair("PT", u"104");
        out.pair("SN", insuranceNumber(r.insnotamin, r.ins_code, s.taminCodes));
        out.pair("RN", blank(page) ? QString() : QString::number(*wholeNumber(page)));
        out.pair("PC", pc);
        out.pair("PG", u"2");
        out.pair("PP", amount(r.s_tarefeh, "s_tarefeh"));
        out.pair("PS", amount(r.s_sahmp, "s_sahmp"));
        out.pair("IS", amount(r.s_sahmins, "s_sahmins"));
        out.pair("NE", text(r.name));
        out.pair("FY", text(r.family));
        out.pair("PN", text(r.d_name));
        out.pair("MN", r.services);
        // With no services text the head line itself closes the head.
        if (r.services.isEmpty()) {
            out.line("</PH>");
        } else {
            out.line();
            out.line("</PH>");
        }
        out.line("<BY>");
        for (const Item &i : r.items) {
            out.raw("<MH>");
            out.pair("SG", text(i.helptypeid));
            out.pair("MG", nationalCode(i.num, s.sixDigits));
            out.pair("MP", claimAmount(i.ntarefeh, "ntarefeh"));
            out.pair("MI", claimAmount(i.sahmins, "sahmins"));
            out.pair("MS", claimAmount(i.sahmp, "sahmp"));
            out.pair("MD", claimAmount(i.snum, "snum"));
            out.line("</MH>");
        }
        out.line("</BY>");
        out.line("</X>");
    }
    out.line("</Y>");
    return out.bytes();
}

ClaimData writeClaimFile(const QSqlDatabase &db, const Selection &selection, const QString &path) {
    if (const QString why = dbfiles::refusal(path); !why.isEmpty()) throw Error(why);
    ClaimData data = collect(db, selection);
    const QByteArray bytes = render(data);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw Error(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) throw Error(file.errorString());
    return data;
}

}  // namespace claims
