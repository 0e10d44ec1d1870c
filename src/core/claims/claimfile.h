#pragma once
// The insurers' claim file: a tagged text in code page 1256, every line ended by
// CR LF, a header block and one record per prescription page with one line per
// service item.
//
//   <Y>
//   <HR>
//   <DC>clinic's code at the insurer</DC>
//   <DN>clinic name</DN>
//   <CR>software code, "v5" when unset</CR>
//   <RC>number of records</RC>
//   <FD>yymmdd</FD>
//   <TD>yymmdd</TD>
//   </HR>
//   per record:
//     <X>
//     <PH>
//     <SQ>n</SQ><ND>yymmdd</ND><RD>yymmdd</RD><VD>yyyymmdd</VD><PT>104</PT><SN>..</SN><RN>page</RN>
//       <PC>council no.</PC><PG>2</PG><PP>tariff</PP><PS>patient</PS><IS>insurer</IS><NE>name</NE>
//       <FY>family</FY><PN>doctor</PN><MN>services text</MN>        (one line; see below for </PH>)
//     </PH>                        only when the services text is not empty; else the head
//                                  line ends "<MN></MN></PH>"
//     <BY>
//     <MH><SG>kind</SG><MG>national code</MG><MP>tariff</MP><MI>insurer</MI><MS>patient</MS><MD>count</MD></MH>
//     </BY>
//     </X>
//   </Y>
//
// Values are written as stored, normalised only where the file needs it: ی -> ي
// (code page 1256 has no ی; ک it has), Persian and Arabic-Indic digits -> ASCII,
// "<", CR and LF -> a blank (they would break a tag or a line); a character code
// page 1256 cannot hold becomes one "?". A missing value is the empty pair. Amounts
// that are no finite number, and negative national codes, are refused: the file
// holds nothing its reader (claimmerge.h) refuses.
//
// A record is what one row of the view vEventsDent holds (one per patient, page,
// date, prescription number, doctor and kind of service, with its admission); its
// items are exactly the events its sums were taken over, so the list total and the
// file total agree.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <stdexcept>

namespace claims {

// A refusal or failure with the message the user sees.
struct Error : std::runtime_error {
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

inline const QString kMsgNoInsurer = QStringLiteral("هيچ بيمه اي انتخاب نشده است");
inline const QString kMsgDone = QStringLiteral("ديسکت بيمه تهيه گرديد ");
inline const QString kMsgWrongDate = QStringLiteral("تاريخ اشتباه وارد شده است");
inline const QString kMsgNoData = QStringLiteral("اطلاعاتي براي نمايش وجود ندارد .");

// The date completion of the claim forms: "  /  /  " stays; each part trimmed, a
// one-digit month or day gets a leading "0", a one-digit year becomes "99". ok is
// false when a part is empty, the day is 0 or above 31, the month 0 or above 12,
// or the day above 30 in a month above 6 (the completed text is still given).
struct CompletedDate {
    QString text;
    bool ok = true;
};
CompletedDate completeDate(const QString &text);

// What the claim form chose.
struct Selection {
    QStringList insurers;  // codes, the first one names the header's DC
    QString doctor;        // a doctor code, or empty for all doctors
    QString fromDate;      // ShamsiDate8
    QString toDate;
    bool byDoctor = false;   // order by council number before the date
    bool sixDigits = true;   // five-digit national codes get a leading zero
    QStringList taminCodes;  // the social-security insurer codes
};

// One service item of a record: an event of the page.
struct Item {
    QVariant helptypeid, num, ntarefeh, sahmins, sahmp, snum;
};

// One record: the events of one patient's page of one date with one prescription
// number, doctor and kind of service, under one admission. The values as the
// database holds them (null where missing); the three sums are over its items.
struct Record {
    QVariant d_name, nezam, pageno, date_noskheh, ins_code, insnotamin, etebar_date, name, family, pid, dcode, radif,
        helptypeid;
    QVariant s_tarefeh, s_sahmins, s_sahmp;
    QString services;  // the services text of the page
    QList<Item> items;
};

struct ClaimData {
    QVariant dc, dn, cr;  // header sources (null when unset)
    Selection selection;
    QList<Record> records;
    qint64 listTotal = 0;  // sum of the records' insurer shares, each rounded
    qint64 fileTotal = 0;  // sum of the items' insurer shares, each rounded
};

// The records of the selection, in the file's order, with their items and services
// text (four statements, whatever the number of records: the services and the
// doctors by code, the period's events, and the admission of each of their visits
// once). Refuses with Error: no
// insurer chosen, a date that completeDate refuses, a page number or national
// service code that is not a whole number.
ClaimData collect(const QSqlDatabase &db, const Selection &selection);

// The records of the selection without the header sources or the insurer check
// (the printed list of the same selection).
ClaimData collectRecords(const QSqlDatabase &db, const Selection &selection);

// The bytes of the file.
QByteArray render(const ClaimData &data);

// collect, render, and write to path through a save file: all or nothing; a
// refusal or failure leaves an existing file untouched; a path that is one of the
// embedded database's files is refused before anything is written. Throws Error.
ClaimData writeClaimFile(const QSqlDatabase &db, const Selection &selection, const QString &path);

// Pieces of the grammar, for the writer and the reader.
QString amountText(const QVariant &value);  // "" for null; whole values as plain digits
QString nationalCode(const QVariant &num, bool sixDigits);  // "" for null or blank
QString insuranceNumber(const QVariant &insNo, const QVariant &insCode, const QStringList &taminCodes);
QString servicesText(const QList<QPair<QVariant, QVariant>> &nameAndTariff);
QString normalise(const QString &value);
QByteArray encode1256(const QString &text);
QString decode1256(const QByteArray &bytes);

}  // namespace claims
