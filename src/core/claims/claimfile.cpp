#include "core/claims/claimfile.h"

#include "core/database/db.h"
#include "core/print/rows.h"
#include "core/reports/filter.h"
#include "core/reports/totals.h"
#include "core/shell/insno.h"

#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace claims {

namespace {

const QString kNotNumber = QStringLiteral("مقدار «%1» در %2 عدد صحيح نيست");
const QString kNotAmount = QStringLiteral("مقدار «%1» در %2 عدد نيست");

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// yy/mm/dd -> yymmdd
QString yymmdd(const QString &date8) { return date8.mid(0, 2) + date8.mid(3, 2) + date8.mid(6, 2); }

// <tag>value</tag>, appended to a line being written.
void appendPair(QString &out, const char *tag, const QString &value) {
    const QLatin1String t(tag);
    out += QLatin1Char('<');
    out += t;
    out += QLatin1Char('>');
    out += value;
    out += QLatin1String("</");
    out += t;
    out += QLatin1Char('>');
}

QString pair(const char *tag, const QString &value) {
    QString out;
    out.reserve(value.size() + 2 * int(qstrlen(tag)) + 5);
    appendPair(out, tag, value);
    return out;
}

// A whole number written in a text column, or none.
std::optional<qint64> wholeNumber(const QVariant &v) {
    bool ok = false;
    const qint64 n = normalise(v.toString()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Key of a page (file, page, date) or of a record (and prescription number, doctor, kind).
QString keyPart(const QVariant &v) { return v.isNull() ? QStringLiteral("\x01") : v.toString(); }
QString pageKey(const QVariant &pid, const QVariant &page, const QVariant &date) {
    return keyPart(pid) + QLatin1Char('\x02') + keyPart(page) + QLatin1Char('\x02') + keyPart(date);
}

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

QString orderBy(const QSqlDatabase &db, bool byDoctor) {
    const QString c = db::dialectOf(db) == db::Dialect::Postgres ? QStringLiteral(" COLLATE \"C\"") : QString();
    const QString help = QStringLiteral("HelpTypeID") + c + QStringLiteral(" NULLS FIRST");
    const QString date = QStringLiteral("date_noskheh") + c + QStringLiteral(" NULLS FIRST");
    const QString nezam = QStringLiteral("nezam") + c + QStringLiteral(" NULLS FIRST");
    QStringList order{help};
    order << (byDoctor ? QStringList{nezam, date} : QStringList{date, nezam});
    order << QStringLiteral("radif NULLS FIRST") << QStringLiteral("PID NULLS FIRST")
          << QStringLiteral("pageno") + c + QStringLiteral(" NULLS FIRST") << QStringLiteral("Dcode NULLS FIRST")
          << QStringLiteral("INS_CODE NULLS FIRST") << QStringLiteral("INSNOTamin") + c + QStringLiteral(" NULLS FIRST")
          << QStringLiteral("etebar_date") + c + QStringLiteral(" NULLS FIRST");
    return order.join(QStringLiteral(", "));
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

    reports::Where where;
    where.between(QStringLiteral("date_noskheh"), selection.fromDate, selection.toDate)
        .inList(QStringLiteral("INS_CODE"), selection.insurers);
    if (!selection.doctor.trimmed().isEmpty()) {
        const auto doctor = wholeNumber(selection.doctor);
        where.equals(QStringLiteral("Dcode"), doctor ? QVariant(*doctor) : QVariant(selection.doctor.trimmed()));
    }
    QSqlQuery heads = db::exec(db,
                               QStringLiteral("SELECT * FROM vEventsDent WHERE ") + where.sql() +
                                   QStringLiteral(" ORDER BY ") + orderBy(db, selection.byDoctor),
                               where.params());
    print::RowReader headRows(heads);
    while (headRows.next()) {
        Record r;
        r.head = headRows.row();
        const QVariant page = r.head.value(QStringLiteral("pageno"));
        if (!blank(page) && !wholeNumber(page)) throw Error(kNotNumber.arg(page.toString(), QStringLiteral("شماره صفحه")));
        data.records.append(r);
        data.listTotal += reports::roundHalfEven(r.head.value(QStringLiteral("s_sahmins")).toDouble());
    }

    // Every event of the period once, in recording order: the services text of each
    // page and the items of each record come from here.
    QSqlQuery events = db::exec(
        db,
        QStringLiteral("SELECT e.PID, e.pageno, e.date_noskheh, e.radif, e.Dcode, s.HelpTypeID, s.name AS name_service, "
                       "s.Num, e.tarefeh, e.ntarefeh, e.sahmins, e.sahmp, e.Snum FROM d_Events e "
                       "LEFT JOIN services s ON s.code = e.service "
                       "WHERE e.date_noskheh >= :f AND e.date_noskheh <= :t ORDER BY e.row"),
        {{QStringLiteral("f"), selection.fromDate}, {QStringLiteral("t"), selection.toDate}});
    QHash<QString, QList<QPair<QVariant, QVariant>>> pageServices;
    QHash<QString, QList<Item>> recordItems;
    // Columns by position (the order of the SELECT above); an item keeps only what it writes.
    enum { Pid, Page, Date, Radif, Dcode, Kind, Name, Num, Tarefeh, NTarefeh, Sahmins, Sahmp, Snum };
    static const std::pair<int, QString> itemColumns[] = {
        {Kind, QStringLiteral("helptypeid")}, {Num, QStringLiteral("num")},       {NTarefeh, QStringLiteral("ntarefeh")},
        {Sahmins, QStringLiteral("sahmins")}, {Sahmp, QStringLiteral("sahmp")}, {Snum, QStringLiteral("snum")}};
    while (events.next()) {
        const QString page = pageKey(events.value(Pid), events.value(Page), events.value(Date));
        pageServices[page].append({events.value(Name), events.value(Tarefeh)});
        const QString rec = page + QLatin1Char('\x03') + keyPart(events.value(Radif)) + QLatin1Char('\x02') +
                            keyPart(events.value(Dcode)) + QLatin1Char('\x02') + keyPart(events.value(Kind));
        Item item;
        for (const auto &[column, name] : itemColumns) item.values.insert(name, events.value(column));
        recordItems[rec].append(std::move(item));
    }
    for (Record &r : data.records) {
        const QVariantMap &h = r.head;
        const QString page = pageKey(h.value("pid"), h.value("pageno"), h.value("date_noskheh"));
        r.services = servicesText(pageServices.value(page));
        const QString rec = page + QLatin1Char('\x03') + keyPart(h.value("radif")) + QLatin1Char('\x02') +
                            keyPart(h.value("dcode")) + QLatin1Char('\x02') + keyPart(h.value("helptypeid"));
        r.items = recordItems.value(rec);
        for (const Item &i : std::as_const(r.items)) {
            nationalCode(i.values.value("num"), selection.sixDigits);  // refuses a code that is not a number
            data.fileTotal += reports::roundHalfEven(i.values.value("sahmins").toDouble());
        }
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
    // Every line ends with CR LF; the text is written in one piece, then encoded.
    QString out;
    out.reserve(512 + int(data.records.size()) * 700);
    const auto line = [&out](const QString &text) {
        out += text;
        out += QLatin1String("\r\n");
    };
    for (const QString &l : {QStringLiteral("<Y>"), QStringLiteral("<HR>"),
                             pair("DC", blank(data.dc) ? QString() : normalise(data.dc.toString())),
                             pair("DN", data.dn.isNull() ? QString() : normalise(data.dn.toString())),
                             pair("CR", data.cr.isNull() ? QStringLiteral("v5") : normalise(data.cr.toString())),
                             pair("RC", QString::number(data.records.size())), pair("FD", yymmdd(s.fromDate)),
                             pair("TD", yymmdd(s.toDate)), QStringLiteral("</HR>")})
        line(l);
    int sq = 0;
    QString head, item;
    for (const Record &r : data.records) {
        const QVariantMap &h = r.head;
        auto text = [&](const char *column) {
            const QVariant v = h.value(QLatin1String(column));
            return v.isNull() ? QString() : normalise(v.toString());
        };
        const QVariant date = h.value("date_noskheh"), valid = h.value("etebar_date"), page = h.value("pageno");
        const QString nd = blank(date) ? QString() : normalise(yymmdd(date.toString()));
        const QString vd = blank(valid) ? QString()
                                        : normalise(valid.toString().mid(0, 4) + valid.toString().mid(5, 2) +
                                                    valid.toString().mid(8, 2));
        QString pc = text("nezam");
        while (!pc.isEmpty() && pc.front() <= QLatin1Char(' ')) pc.remove(0, 1);
        while (!pc.isEmpty() && pc.back() <= QLatin1Char(' ')) pc.chop(1);
        auto amount = [&](const char *column) {
            const QVariant v = h.value(QLatin1String(column));
            const QString a = claimAmount(v, column);
            return a.isEmpty() ? QStringLiteral("0") : a;
        };
        const QString services = normalise(r.services);
        head.clear();
        appendPair(head, "SQ", QString::number(++sq));
        appendPair(head, "ND", nd);
        appendPair(head, "RD", nd);
        appendPair(head, "VD", vd);
        appendPair(head, "PT", QStringLiteral("104"));
        appendPair(head, "SN", insuranceNumber(h.value("insnotamin"), h.value("ins_code"), s.taminCodes));
        appendPair(head, "RN", blank(page) ? QString() : QString::number(*wholeNumber(page)));
        appendPair(head, "PC", pc);
        appendPair(head, "PG", QStringLiteral("2"));
        appendPair(head, "PP", amount("s_tarefeh"));
        appendPair(head, "PS", amount("s_sahmp"));
        appendPair(head, "IS", amount("s_sahmins"));
        appendPair(head, "NE", text("name"));
        appendPair(head, "FY", text("family"));
        appendPair(head, "PN", text("d_name"));
        appendPair(head, "MN", services);
        line(QStringLiteral("<X>"));
        line(QStringLiteral("<PH>"));
        if (services.isEmpty()) {
            head += QLatin1String("</PH>");
            line(head);
        } else {
            line(head);
            line(QStringLiteral("</PH>"));
        }
        line(QStringLiteral("<BY>"));
        for (const Item &i : r.items) {
            const QVariantMap &v = i.values;
            const QVariant kind = v.value("helptypeid");
            item = QStringLiteral("<MH>");
            appendPair(item, "SG", kind.isNull() ? QString() : normalise(kind.toString()));
            appendPair(item, "MG", nationalCode(v.value("num"), s.sixDigits));
            appendPair(item, "MP", claimAmount(v.value("ntarefeh"), "ntarefeh"));
            appendPair(item, "MI", claimAmount(v.value("sahmins"), "sahmins"));
            appendPair(item, "MS", claimAmount(v.value("sahmp"), "sahmp"));
            appendPair(item, "MD", claimAmount(v.value("snum"), "snum"));
            item += QLatin1String("</MH>");
            line(item);
        }
        line(QStringLiteral("</BY>"));
        line(QStringLiteral("</X>"));
    }
    line(QStringLiteral("</Y>"));
    return encode1256(out);
}

ClaimData writeClaimFile(const QSqlDatabase &db, const Selection &selection, const QString &path) {
    ClaimData data = collect(db, selection);
    const QByteArray bytes = render(data);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw Error(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) throw Error(file.errorString());
    return data;
}

}  // namespace claims
