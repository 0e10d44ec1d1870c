/*
 * Parses claim files into header lines and records, writes them back, and drives a merge of
 * several files into one main file. parseClaimFile splits the bytes into CR LF lines and walks
 * them with a Reader that throws on the first line off the expected shape. It keeps each record's
 * lines verbatim plus a few head values. Merge::start resets the state, and each append parses a
 * file, renumbers its records after those held, writes the whole main file and only then adopts
 * the new state. rebuild sorts the held records, refills the temporary list_koli and writes the
 * closed file with the corrected record count.
 */
#include "core/claims/claimmerge.h"

#include "core/database/db.h"
#include "core/database/dbfiles.h"
#include "core/reports/totals.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <numeric>

namespace claims {

namespace {

// A number is an optional minus, digits, an optional fraction and an optional lower-case exponent.
// Its groups are non-capturing, so inserting it leaves the capture numbering of the patterns below
// unchanged.
const QString kNum = QStringLiteral("-?[0-9]+(?:\\.[0-9]+)?(?:e[+-]?[0-9]+)?");
// A value: anything but "<", which would open a tag (">" is plain text in a value).
const QString kText = QStringLiteral("[^<]*");

// The dates are the writer's characters of the stored date texts: six of
// date_noskheh, eight of etebar_date ("        " for a validity date left empty).
const QRegularExpression &headLine() {
    // The capture groups read later are 1 SQ, 2 ND, 5 SN, 7 PC, 9 PS, 10 IS, 11 NE, 12 FY, 13 PN,
    // 14 MN and 15 the optional trailing close tag. PT and PG must hold their fixed values. The
    // pattern is built once, on the first call.
    static const QRegularExpression re(
        QStringLiteral("^<SQ>([0-9]{1,9})</SQ><ND>([^<]{0,6})</ND><RD>([^<]{0,6})</RD><VD>([^<]{0,8})</VD>"
                       "<PT>104</PT><SN>(%1)</SN><RN>(-?[0-9]*)</RN><PC>(%1)</PC><PG>2</PG><PP>(%2)</PP><PS>(%2)</PS>"
                       "<IS>(%2)</IS><NE>(%1)</NE><FY>(%1)</FY><PN>(%1)</PN><MN>(%1)</MN>(</PH>)?$")
            .arg(kText, kNum));
    return re;
}

// An item line is matched whole but nothing is captured from it. Its MG is digits or empty, and
// each of the four amounts is a number or empty.
const QRegularExpression &itemLine() {
    static const QRegularExpression re(
        QStringLiteral("^<MH><SG>%1</SG><MG>[0-9]*</MG><MP>(?:%2)?</MP><MI>(?:%2)?</MI><MS>(?:%2)?</MS>"
                       "<MD>(?:%2)?</MD></MH>$")
            .arg(kText, kNum));
    return re;
}

// Matches a whole line of the form tag, value, closing tag, with group 1 the value. The value is a
// regex fragment and is inserted unescaped.
QRegularExpression tagged(const char *tag, const QString &value) {
    return QRegularExpression(QStringLiteral("^<%1>(%2)</%1>$").arg(QLatin1String(tag), value));
}

// Turns yymmdd into yy/mm/dd; for example "021231" gives "02/12/31".
QString slashed(const QString &yymmdd) {
    return yymmdd.mid(0, 2) + QLatin1Char('/') + yymmdd.mid(2, 2) + QLatin1Char('/') + yymmdd.mid(4, 2);
}

// Reads the lines of a file in turn, refusing with the file's name and the line.
class Reader {
public:
    Reader(const QStringList &lines, const QString &name) : m_lines(lines), m_name(name) {}
    [[noreturn]] void fail(int line) const { throw Error(kMsgBadFile.arg(m_name).arg(line + 1)); }
    bool atEnd() const { return m_pos >= m_lines.size(); }
    int pos() const { return m_pos; }
    // Reading past the last line fails at that position, so a truncated file is refused at the
    // line after its last.
    const QString &peek() const {
        if (atEnd()) fail(m_pos);
        return m_lines[m_pos];
    }
    QString exact(const QString &text) {
        if (peek() != text) fail(m_pos);
        return m_lines[m_pos++];
    }
    QRegularExpressionMatch match(const QRegularExpression &re) {
        QRegularExpressionMatch m = re.match(peek());
        if (!m.hasMatch()) fail(m_pos);
        ++m_pos;
        return m;
    }
    // There is no bounds check here. Each call site follows a peek that has confirmed a line is
    // there.
    QString take() { return m_lines[m_pos++]; }

private:
    // This is a reference, so the list must outlive the Reader, as lines does in parseClaimFile.
    const QStringList &m_lines;
    QString m_name;
    int m_pos = 0;
};

// Rounds half to even to whole rials, for example "1250.5" gives 1250 and "1251.5" gives 1252.
qint64 wholeRials(const QString &amount) { return reports::roundHalfEven(amount.toDouble()); }

}  // namespace

ParsedFile parseClaimFile(const QByteArray &bytes, const QString &fileName) {
    // Messages name only the file's name, without its directories.
    const QString name = QFileInfo(fileName).fileName();
    // Lines: every one ended by CR LF, no CR or LF elsewhere.
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        const QByteArray line = bytes.mid(start, end - start);
        // Every line, the last one included, must end in CR LF. A missing final LF, an LF without
        // a CR before it, or a stray CR inside the line refuses the file at the number of the line
        // being read.
        if (lf < 0 || !line.endsWith('\r') || line.chopped(1).contains('\r')) throw Error(kMsgBadFile.arg(name).arg(lines.size() + 1));
        lines << decode1256(line.chopped(1));
        start = end + 1;
    }
    Reader r(lines, name);
    ParsedFile f;
    f.header << r.exact(QStringLiteral("<Y>")) << r.exact(QStringLiteral("<HR>"));
    static const QRegularExpression dc = tagged("DC", kText), dn = tagged("DN", kText), cr = tagged("CR", kText),
                                    rc = tagged("RC", QStringLiteral("[0-9]{1,7}")),
                                    fd = tagged("FD", QStringLiteral("[0-9]{6}")),
                                    td = tagged("TD", QStringLiteral("[0-9]{6}"));
    f.header << r.match(dc).captured(0) << r.match(dn).captured(0) << r.match(cr).captured(0);
    // The RC line's position is saved so that a count disagreeing with the records can be reported
    // at that line once all records are read.
    const int rcLine = r.pos();
    const QRegularExpressionMatch count = r.match(rc);
    const QRegularExpressionMatch from = r.match(fd), to = r.match(td);
    f.header << count.captured(0) << from.captured(0) << to.captured(0) << r.exact(QStringLiteral("</HR>"));
    f.fromDate = slashed(from.captured(1));
    f.toDate = slashed(to.captured(1));

    // Records follow while the next line is exactly "<X>". Any other line ends the loop and must
    // then be "</Y>".
    while (r.peek() == QLatin1String("<X>")) {
        ParsedRecord rec;
        // A record's lines therefore begin with "<X>" at 0 and "<PH>" at 1, putting the head line
        // at 2, where append and rebuild rewrite its number.
        rec.lines << r.take() << r.exact(QStringLiteral("<PH>"));
        const int headAt = r.pos();
        const QRegularExpressionMatch h = r.match(headLine());
        rec.lines << h.captured(0);
        const bool closedHere = !h.captured(15).isEmpty();
        // "</PH>" ends the head line only when the services text is empty, and has a
        // line of its own otherwise.
        if (closedHere != h.captured(14).isEmpty()) r.fail(headAt);
        if (!closedHere) rec.lines << r.exact(QStringLiteral("</PH>"));
        // Numbers must run 1, 2, 3 and so on in file order; a gap or a repeat fails at the head
        // line.
        if (h.captured(1).toLongLong() != f.records.size() + 1) r.fail(headAt);
        rec.head.sq = h.captured(1).toLongLong();
        rec.head.nd = h.captured(2);
        rec.head.sn = h.captured(5);
        rec.head.pc = h.captured(7);
        // The amounts are held already rounded, so the sums and kol built from them add whole
        // rials.
        rec.head.ps = wholeRials(h.captured(9));
        rec.head.is = wholeRials(h.captured(10));
        rec.head.ne = h.captured(11);
        rec.head.fy = h.captured(12);
        rec.head.pn = h.captured(13);
        rec.head.mn = h.captured(14);
        rec.lines << r.exact(QStringLiteral("<BY>"));
        while (r.peek() != QLatin1String("</BY>")) rec.lines << r.match(itemLine()).captured(0);
        // take() keeps the "</BY>" that ended the loop, and "</X>" must follow it.
        rec.lines << r.take() << r.exact(QStringLiteral("</X>"));
        f.records << rec;
    }
    r.exact(QStringLiteral("</Y>"));
    // Any line after "</Y>" refuses the file.
    if (!r.atEnd()) r.fail(r.pos());
    if (count.captured(1).toLongLong() != f.records.size()) r.fail(rcLine);
    return f;
}

// Every line, the last included, ends with CR LF, the form parseClaimFile demands. Without closed
// the result is the header and records alone, as append writes them.
QByteArray serialise(const QStringList &header, const QList<ParsedRecord> &records, bool closed) {
    QStringList lines = header;
    for (const ParsedRecord &r : records) lines << r.lines;
    if (closed) lines << QStringLiteral("</Y>");
    return encode1256(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

namespace {
// A chosen file that is one of the embedded database's is refused before it is touched.
void refuseDatabaseFile(const QString &path) {
    // A non-empty reason from dbfiles::refusal becomes the error text.
    if (const QString why = dbfiles::refusal(path); !why.isEmpty()) throw Error(why);
}
}  // namespace

void Merge::createMainFile(const QString &path) {
    refuseDatabaseFile(path);
    QSaveFile f(path);
    // Opening and committing with nothing written leaves an empty file at path.
    if (!f.open(QIODevice::WriteOnly) || !f.commit()) throw Error(f.errorString());
}

void Merge::start(const QString &mainPath) {
    refuseDatabaseFile(mainPath);
    QFileInfo info(mainPath);
    // A missing main file is accepted, and the first append creates it.
    if (info.exists() && info.size() > 0) throw Error(kMsgMainNotEmpty.arg(info.fileName()));
    // Clearing every field lets one Merge be started again for a new main file.
    m_main = mainPath;
    m_header.clear();
    m_records.clear();
    m_from.clear();
    m_to.clear();
}

int Merge::append(const QString &file) {
    refuseDatabaseFile(file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw Error(in.errorString());
    ParsedFile parsed = parseClaimFile(in.readAll(), file);
    if (parsed.records.isEmpty()) throw Error(kMsgNoRecords.arg(QFileInfo(file).fileName()));
    // The first file's header is kept for the whole merge; later headers are parsed only to be
    // checked. Working on copies means any throw before the commit leaves the Merge unchanged.
    const QStringList header = m_header.isEmpty() ? parsed.header : m_header;
    QList<ParsedRecord> records = m_records;
    for (ParsedRecord r : std::as_const(parsed.records)) {
        // Records are numbered on after those held, so with 3 held the file's first record becomes
        // 4. The head line's text up to "</SQ>" is replaced with the new number.
        r.head.sq = records.size() + 1;
        r.lines[2] = QStringLiteral("<SQ>%1").arg(r.head.sq) + r.lines[2].mid(r.lines[2].indexOf(QLatin1String("</SQ>")));
        records << r;
    }
    // Written first, taken over after: a failed write changes nothing.
    const QByteArray bytes = serialise(header, records, false);
    QSaveFile out(m_main);
    // A short write or a failed open or commit throws before any member changes.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) throw Error(out.errorString());
    // Only the first appended file supplies the merge's date range.
    if (m_header.isEmpty()) {
        m_from = parsed.fromDate;
        m_to = parsed.toDate;
    }
    m_header = header;
    m_records = records;
    return int(parsed.records.size());
}

// A temporary table belongs to this connection alone. IF NOT EXISTS keeps an existing table and
// its rows.
void ensureListKoli(const QSqlDatabase &db) {
    db::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS list_koli (count BIGINT, name_b TEXT, family_b TEXT, "
                                "sh_bimeh TEXT, nezam_p TEXT, date_no TEXT, name_p TEXT, family_p TEXT, kol BIGINT, "
                                "price_bimeh BIGINT, price_bimar BIGINT, list TEXT, services TEXT)"));
}

void Merge::rebuild(const QSqlDatabase &db) {
    if (m_records.isEmpty()) throw Error(kMsgNothingMerged);
    ensureListKoli(db);
    // The records' new order: services text, council number, date, their number so
    // far; texts compared by their characters' codes, as "C" collation and SQLite
    // compare them (the file holds no character beyond the Basic Multilingual Plane).
    QList<qsizetype> order(m_records.size());
    // Sorting indices means each record is copied once, after its place is known.
    std::iota(order.begin(), order.end(), 0);
    // An empty date compares as an empty string, ahead of any slashed date.
    const auto dateOf = [](const HeadValues &h) { return h.nd.isEmpty() ? QString() : slashed(h.nd); };
    // stable_sort keeps the current numbering among records equal on all three keys, which makes
    // that numbering the fourth key.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const HeadValues &x = m_records[a].head, &y = m_records[b].head;
        if (const int c = QString::compare(x.mn, y.mn, Qt::CaseSensitive)) return c < 0;
        if (const int c = QString::compare(x.pc, y.pc, Qt::CaseSensitive)) return c < 0;
        return QString::compare(dateOf(x), dateOf(y), Qt::CaseSensitive) < 0;
    });
    QList<ParsedRecord> sorted;
    sorted.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        ParsedRecord r = m_records[order[i]];
        r.head.sq = i + 1;
        r.lines[2] = QStringLiteral("<SQ>%1").arg(r.head.sq) + r.lines[2].mid(r.lines[2].indexOf(QLatin1String("</SQ>")));
        sorted << r;
    }
    // list_koli gets the rows numbered in their new order (the printed list reads them
    // by this number), many rows to a statement; each row's list is its block as read.
    constexpr int kColumns = 12, kRowsPerStatement = 50;
    db::inTransaction(db, [&] {
        db::exec(db, QStringLiteral("DELETE FROM list_koli"));
        // For example, 120 records give statements of 50, 50 and 20 rows.
        for (qsizetype first = 0; first < order.size(); first += kRowsPerStatement) {
            const qsizetype last = std::min<qsizetype>(first + kRowsPerStatement, order.size());
            QStringList rows;
            QVariantList values;
            values.reserve(int(last - first) * kColumns);
            for (qsizetype i = first; i < last; ++i) {
                const ParsedRecord &r = m_records[order[i]];
                const HeadValues &h = r.head;
                rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                // Values follow the INSERT's column list, not the table's. date_no is a null
                // string when nd is empty, kol is ps plus is, services takes mn, and list is the
                // record's lines joined with CR LF, ending in CR LF.
                values << QVariant(qint64(i + 1)) << h.sn << (h.nd.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(slashed(h.nd)))
                       << h.pc << QVariant(h.ps + h.is) << QVariant(h.ps) << QVariant(h.is) << h.ne << h.fy << h.pn << h.mn
                       << r.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            }
            db::execPositional(db,
                               QStringLiteral("INSERT INTO list_koli (count, sh_bimeh, date_no, nezam_p, kol, price_bimar, "
                                              "price_bimeh, name_b, family_b, name_p, services, list) VALUES ") +
                                   rows.join(QStringLiteral(", ")),
                               values);
        }
    });
    QStringList header = m_header;
    // The RC line gets the merged total; for example, files of 4, 5 and 6 records give 15.
    header[5] = QStringLiteral("<RC>%1</RC>").arg(sorted.size());
    const QByteArray bytes = serialise(header, sorted, true);
    QSaveFile out(m_main);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) throw Error(out.errorString());
    // m_records takes the sorted, renumbered records only after the file is committed.
    m_records = sorted;
}

}  // namespace claims
