#pragma once
// The description of the clinic database: every table with its columns, keys and
// indexes, every view, and the rows a new database starts with. schema.cpp renders
// it into the dialect of a connection.

#include "core/database/db.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace schema {

// What a column holds; the SQL type follows from the kind and the dialect.
enum class Kind {
    Identity,  // the row number the database gives (row, code of d_cash_day, Row of organs_s)
    BigInt,    // numeric(18,0), numeric(10,0): codes, file and visit numbers, amounts in rials
    Integer,   // int, smallint
    Bit,       // a truth value held as 0/1
    Float,     // float: percentages and shares
    Text,      // nvarchar(n), varchar(n)
    DateText,  // a Jalali date, an hh:mm time or a search key held as text; compared byte for byte
    LongText,  // a text without a fixed width (letter bodies)
    Blob,      // image: the bytes of a file
};

struct Column {
    QString name;
    Kind kind = Kind::Text;
    int width = 0;         // Text and DateText
    bool notNull = false;  // only on creation of the table
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    const Column *column(const QString &name) const;  // without regard to case
};

struct View {
    QString name;
    QString sql;    // the SELECT after "CREATE VIEW name AS"; runs on both databases
    QString pgSql;  // when PostgreSQL needs another text; empty: sql
    // Columns the view gained after older databases were made: a view that lacks one
    // of them is made again.
    QStringList added{};
};

// A row a new database starts with. keyColumn empty: the table's only row, inserted
// while the table is empty.
struct Seed {
    QString table;
    QString keyColumn;
    QVariant key;
    QVariantMap values;  // column -> value, the key included
};

// A code column that names a row of another table: what it holds is either the
// column's "none" as stored rows hold it (NULL, 0 or an empty text) or the key of
// an existing row of target.
struct Reference {
    QString table, column;        // the code column
    QString target, targetColumn;  // the table it names and that table's key
};

const QList<Table> &tables();
const QList<View> &views();
const QList<Seed> &seeds();
// Every code column the program writes that names a row of another table.
const QList<Reference> &references();

// A column whose name looks like a code of another table and that is no reference
// to check, with the reason. table "*": the column of that name in every table.
struct NotAReference {
    QString table, column;
    QString reason;
};
const QList<NotAReference> &notReferences();

// A counter and every column whose rows hold the numbers it gives, whatever else
// those rows say (under any file, file 0 included): the counter gives none of them.
// Counters: a column of a one-row table, a count kept per row (a file's admission
// count gives its visit numbers), an identity. Every number the program takes under
// a lock takes its columns from here (db::nextCounter, db::passHeldIdentity,
// db::firstFreeNumber).
struct HeldNumbers {
    QString name;             // what the numbers are: "file", "visit", "receipt", …
    QString table, column;    // the counter
    QList<db::HeldBy> heldBy;  // every column holding its numbers
};
const QList<HeldNumbers> &heldNumbers();
const HeldNumbers *heldNumbersOf(const QString &table, const QString &column);  // nullptr: not declared
const HeldNumbers &heldNumbersNamed(const QString &name);
// The columns whose names or kinds say they hold numbers a counter gives (file and
// visit numbers, identities, the number columns of the one-row tables) but hold none
// of a counter's numbers, each with the reason.
struct NotHeldNumber {
    QString table, column, reason;
};
const QList<NotHeldNumber> &notHeldNumbers();

// The register.row of the admission of visit v (a d_register alias): the row of the
// same file whose L_DATE equals the visit's L_date, the highest among several; with
// none (or no visit row), the highest row of file (a file-number expression).
QString admissionOf(const QString &v, const QString &file);
const Table *table(const QString &name);  // without regard to case; nullptr when not described

// The SQL type of a column in a CREATE TABLE, and the one used when an existing
// table gains the column (an identity can only be added as a plain number on SQLite).
QString columnType(const Column &column, db::Dialect dialect);
QString addedColumnType(const Column &column, db::Dialect dialect);

QString createTableSql(const Table &table, db::Dialect dialect);
QString createIndexSql(const Table &table, const Index &index, db::Dialect dialect, bool unique);
QString createViewSql(const View &view, db::Dialect dialect);

}  // namespace schema
