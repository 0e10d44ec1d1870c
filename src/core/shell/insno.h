#pragma once
// The social-security insurance number (TaminInsNo): national code, insurance
// number, booklet and page, joined by dashes, 21 characters when complete:
//   NNNNNNNNNN-IIII-BB-PP

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace insno {

// The four parts as the insurance-number frame holds them.
struct Parts {
    QString meliCode;  // national code, 10 digits expected
    QString insNo;     // insurance number, 4
    QString bookNo;    // booklet number, 2
    QString pageNo;    // page number, 2
    bool operator==(const Parts &) const = default;
};

constexpr int kMeliLength = 10;
constexpr int kInsNoLength = 4;
constexpr int kBookNoLength = 2;
constexpr int kPageNoLength = 2;

// text with "0" put in front until it has width characters; "" gives width zeros.
QString padLeft(const QString &text, int width);

// national code + "-" + insurance number + "-" + booklet + "-" + page; an empty
// insurance number is written "0000", an empty booklet or page "00". No other
// padding: the parts are taken as they stand.
QString ComposeInsNo(const Parts &parts);

// The parts at their fixed positions of a TaminInsNo text (1-10, 12-15, 17-18,
// 20-21) as they stand: a missing part is "".
Parts partsOf(const QString &text);

// The parts as partsOf reads them; a missing or empty part gives "" for the
// national code, "0000" or "00".
Parts ShowInsNo(const QString &text);

// The parts of the number written without dashes (10, 4, 2 and 2 digits).
constexpr int kDigitsLength = kMeliLength + kInsNoLength + kBookNoLength + kPageNoLength;
Parts partsOfDigits(const QString &digits);
// The parts one after another without dashes: 18 digits when complete.
QString digitsOf(const Parts &parts);

// The number without its page, "NNNNNNNNNN-IIII-BB", as the treatment form shows it
// beside a page box of its own.
constexpr int kWithoutPageLength = kMeliLength + 1 + kInsNoLength + 1 + kBookNoLength;
QString withoutPage(const QString &text);
// The page of a TaminInsNo text; "" when it has none.
QString pageOf(const QString &text);
// The number without its page and a page joined into a TaminInsNo text.
QString withPage(const QString &withoutPage, const QString &page);

// True when the insurer code is one of the social-security codes.
bool isTaminInsurer(const QString &insCode, const QStringList &taminCodes);

// What an admission stores in InsNoTamin and Ins_No.
struct Stored {
    QString insNoTamin;
    QString insNo;
    bool operator==(const Stored &) const = default;
};

// The stored number of an admission: with a national code and a social-security
// insurer the composed TaminInsNo and its 18 digits without dashes; with a national
// code and another insurer the typed text in both (in Ins_No as much of it as that
// shorter column holds: InsNoTamin is the number shown); without one and insurer "0",
// "0" in both; otherwise nothing is written.
std::optional<Stored> storedInsNo(const QString &insCode, const Parts &parts, const QStringList &taminCodes);

// The boxes for a stored InsNoTamin: a social-security insurer's number split as
// ShowInsNo splits it; another insurer's whole text in the national-code box (the
// other boxes as ShowInsNo of an empty text); NULL resets the boxes.
Parts shownInsNo(const QString &insCode, const QVariant &insNoTamin, const QStringList &taminCodes);

}  // namespace insno
