#pragma once
// Reading claim files back and merging several into one main file.
//
// The reader checks every line against the claim file's grammar (claimfile.h): CR LF
// line ends, the nine header lines, each record's lines and its head line's sixteen
// pairs in order, the item lines, the record count and numbering, and "</Y>" last.
// A file that breaks any rule is refused with a message naming the file and the
// line; nothing of it is used.
//
// A merge: start() on an empty main file; append() each chosen file (its records
// numbered on from the last, the first file's header kept); rebuild() sorts all
// records by services text, council number, date and number, numbers them 1 to n,
// corrects the record count and ends the file with "</Y>". The main file is always
// written whole through a save file: after each append it holds the header and
// the records so far (without "</Y>"), after the rebuild the final file. The rows
// of the rebuild are kept in the connection's own temporary table list_koli, the
// source of the printed list.

#include "core/claims/claimfile.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace claims {

// The head line's values that the merge keeps.
struct HeadValues {
    qint64 sq = 0;
    QString nd, sn, pc, ne, fy, pn, mn;
    qint64 ps = 0, is = 0;  // whole rials (a fraction rounded, half to even)
};

struct ParsedRecord {
    QStringList lines;  // "<X>" to "</X>", without line ends; lines[2] is the head line
    HeadValues head;
};

struct ParsedFile {
    QStringList header;  // "<Y>" to "</HR>"
    QList<ParsedRecord> records;
    QString fromDate, toDate;  // FD and TD as yy/mm/dd
};

// Throws Error "… fileName … line …" on the first line that breaks the grammar.
ParsedFile parseClaimFile(const QByteArray &bytes, const QString &fileName);

// The bytes of a file of header and records; the record numbers and count as they stand.
QByteArray serialise(const QStringList &header, const QList<ParsedRecord> &records, bool closed);

inline const QString kMsgBadFile = QStringLiteral("فايل %1 در سطر %2 معتبر نيست");
inline const QString kMsgNoRecords = QStringLiteral("فايل %1 هيچ ركوردي ندارد");
inline const QString kMsgMainNotEmpty = QStringLiteral("فايل اصلي %1 خالي نيست");
inline const QString kMsgNothingMerged = QStringLiteral("هيچ فايلي اضافه نشده است");

// Every path given to a Merge is refused (Error dbfiles::kMsgDatabaseFile) before it
// is opened when it is one of the embedded database's files.
class Merge {
public:
    // Creates (or empties) the main file.
    static void createMainFile(const QString &path);
    // Starts a merge on path; refuses (Error) a main file that holds anything.
    void start(const QString &mainPath);
    // Reads file, refuses it whole when bad, skips it (Error kMsgNoRecords) when it has
    // no record, else appends its records and writes the main file. Gives the number
    // of records appended.
    int append(const QString &file);
    // Sorts, renumbers and writes the final main file; fills list_koli. Throws Error
    // when nothing was appended.
    void rebuild(const QSqlDatabase &db);

    const QString &mainPath() const { return m_main; }
    int mergedCount() const { return int(m_records.size()); }
    bool headerDone() const { return !m_header.isEmpty(); }
    QString fromDate() const { return m_from; }
    QString toDate() const { return m_to; }
    QList<ParsedRecord> records() const { return m_records; }

private:
    QString m_main;
    QStringList m_header;
    QString m_from, m_to;
    QList<ParsedRecord> m_records;
};

// The connection's own list_koli (a temporary table), made when missing.
void ensureListKoli(const QSqlDatabase &db);

}  // namespace claims
