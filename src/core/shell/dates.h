#pragma once
// Jalali dates, times and amounts: the calendar routines every form uses, the text
// forms of dates and times, and the two protocols a date box follows when the
// focus leaves it.
//
// Text forms (dates and times are kept and compared as text):
//   ShamsiDate8   "yy/mm/dd"     empty text "  /  /  "     (mask "!99/99/99;1;_")
//   ShamsiDate10  "yyyy/mm/dd"   empty text "    /  /  "   (mask "!9999/99/99;1;_")
//   time          "hh:mm"                                  (mask "99:99")
//
// Two-digit years. Stored and compared texts keep their two-digit years, and
// ExpandShamsiDate adds 1300 to a year below 100. Where the program itself judges a
// ShamsiDate8 (is its 30 Esfand a leap day, is it later than today) a two-digit year
// below 50 means 14yy and 50 or more 13yy (ShamsiCenturyYear), so "03/12/30" is a
// valid date (1403 is leap) and "04/12/30" is not.
//
// No routine here formats or parses a two-digit year with QDate's "yy".

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

// ---------------------------------------------------------------------------
// Text forms

inline const QString kEmptyShamsiDate8 = QStringLiteral("  /  /  ");
inline const QString kEmptyShamsiDate10 = QStringLiteral("    /  /  ");

// "1403/05/07" -> "03/05/07": the last two characters of each part, as a ShamsiDate10
// written into a ShamsiDate8 box keeps them (today's ShamsiDate8 from ServerDate).
QString ToShamsiDate8(const QString &shamsiDate10);

// The full year a ShamsiDate8 means: below 50 -> 14yy, 50 to 99 -> 13yy; a year of
// 100 or more is returned as it is.
int ShamsiCenturyYear(int year);

// A date text with a one- or two-digit year made a ShamsiDate10 by the century rule
// ("03/5/7" -> "1403/05/07", "99/12/01" -> "1399/12/01"); a four-digit year is kept
// ("1403/5/7" -> "1403/05/07"). A text that is not a date is returned unchanged.
QString ToShamsiDate10(const QString &date);

// True when date (ShamsiDate8 or ShamsiDate10) falls after today (ShamsiDate10, as
// ServerDate gives it). A ShamsiDate8 is read by the century rule, so "99/12/01" is
// not later than 1403/05/07 while "03/05/08" is.
bool IsLaterThanToday(const QString &date, const QString &today);

// "hh:mm", the time form (ServerTime, registration and appointment times).
QString TimeText(const QTime &time);

// ---------------------------------------------------------------------------
// Calendar routines

// The Jalali date of a Gregorian date as ShamsiDate10 "yyyy/mm/dd" with the given
// separator; an empty text for an invalid date.
QString MiladiToShamsi(const QDate &date, QChar separator = QLatin1Char('/'));

// Gregorian leap year: divisible by 4, except centuries not divisible by 400.
bool IsMiladiLeap(int year);

// Jalali leap year by the 33-year rule (1399, 1403, 1408 leap; 1400, 1404 not).
bool IsShamsiLeap(int year);

// "y<sep>m<sep>d" completed to a four-digit year (a year below 100 gets 1300 added)
// and two-digit month and day: "03/5/7" -> "1303/05/07", "1403/05/07" unchanged. A
// text with an empty part or a part that is not a number is returned unchanged.
QString ExpandShamsiDate(const QString &text, QChar separator = QLatin1Char('/'));

// True when text (ShamsiDate8 or ShamsiDate10) is a valid Jalali date or all blank.
// The leap day of a two-digit year is judged by the century rule.
bool IsValidShamsiDate(const QString &text);

// A ShamsiDate8 / ShamsiDate10 box text with every blank digit turned into "0"
// (" 3/ 5/ 7" -> "03/05/07"); the empty text is returned unchanged.
QString FixDateMask8(const QString &text);
QString FixDateMask10(const QString &text);

// ---------------------------------------------------------------------------
// Amounts (whole rials)

// Digits with "," before each group of three from the right, for any length
// ("1250000" -> "1,250,000", "999" -> "999"). The text is trimmed; a leading sign
// stays in front.
QString SeparateThousands(const QString &digits);
QString SeparateThousands(qint64 amount);

// The most digits AmountToWords can say: the largest scale is "هزار ميليارد" (10^12).
constexpr int kAmountWordsMaxDigits = 15;

// The amount in Persian words ("12500" -> "دوازده هزار و پانصد"; "0" -> "").
// Refusal: a text that is not decimal digits, or a number of more than
// kAmountWordsMaxDigits significant digits (a negative amount too), gives a null
// QString (isNull() true), never partial words; CanSayAmount tells beforehand.
QString AmountToWords(const QString &digits);
QString AmountToWords(qint64 amount);
bool CanSayAmount(const QString &digits);

// ---------------------------------------------------------------------------
// Protocols of date boxes on leaving them. Pure: they take the box's text and today's
// date (ServerDate, ShamsiDate10) and say what the box must do; the widget applies it.

// Messages the error dialog shows.
inline const QString kMsgInvalidDate = QStringLiteral("تاريخ وارد شده نادرست مي باشد");
inline const QString kMsgStartAfterToday = QStringLiteral("تاريخ شروع از تاريخ جاري سيستم بزرگتر است");
inline const QString kMsgEndAfterToday = QStringLiteral("تاريخ پايان از تاريخ جاري سيستم بزرگتر است");
inline const QString kMsgFinalAfterToday = QStringLiteral("تاريخ انتهايي از تاريخ جاري سيستم بزرگتر است");
inline const QString kMsgExamAfterToday = QStringLiteral("تاريخ معاينه از تاريخ جاري سيستم بزرگتر است");
inline const QString kMsgOrderAfterToday = QStringLiteral("تاريخ سفارش از تاريخ جاري سيستم بزرگتر است");
inline const QString kMsgSettingsAfterToday = QStringLiteral("تاريخ وارد شده بزرگتر از تاريخ جاري مي باشد");
inline const QString kMsgValidityInvalid = QStringLiteral("تاريخ اشتباه وارد شده است");
inline const QString kMsgValidityExpired = QStringLiteral("تاريخ اعتبار دفترچه تمام شده است . ");

enum class DateBoxAction {
    Accept,   // the focus may leave; write text into the box
    Refocus,  // write text into the box, show message in the error dialog, focus back to the box
};

// What a date box must do when the focus leaves it.
struct DateBoxAnswer {
    DateBoxAction action = DateBoxAction::Accept;
    // The box's text afterwards, always set: the empty text unchanged, the completed
    // date (FixDateMask8/10), also on Refocus, or the empty text when emptied.
    QString text;
    // Refocus only: the text the error dialog shows. Empty on Accept.
    QString message;
    // Refocus only: the box was emptied (text is the empty text).
    bool emptied = false;

    bool accepted() const { return action == DateBoxAction::Accept; }
};

// Options of the date-exit protocol; each form says which of its boxes use them.
struct DateExitOptions {
    // Empty: no check against today. Else a date later than today is refused with
    // this message (one of the kMsg...AfterToday texts).
    QString laterThanTodayMessage;
    // The settings form's date boxes: an invalid date empties the box.
    bool emptyOnInvalid = false;
};

// Date-exit protocol of a typed ShamsiDate8 box:
//   1. the empty text "  /  /  ": Accept, text unchanged (an empty date is allowed);
//   2. text := FixDateMask8(text);
//   3. not valid: Refocus with kMsgInvalidDate (emptied when options.emptyOnInvalid);
//   4. with options.laterThanTodayMessage, a date later than today (IsLaterThanToday):
//      Refocus with that message, the completed text kept;
//   5. else Accept with the completed text.
DateBoxAnswer DateExit(const QString &text, const QString &today, const DateExitOptions &options = {});

// Validity-date protocol of an insurance validity date (ShamsiDate10):
//   1. the empty text "    /  /  ": Accept, text unchanged;
//   2. text := FixDateMask10(text);
//   3. not valid: Refocus with kMsgValidityInvalid;
//   4. valid but earlier than today (ShamsiDate10 text comparison): Refocus with
//      kMsgValidityExpired, the completed text kept;
//   5. else Accept with the completed text.
DateBoxAnswer ValidityDateExit(const QString &text, const QString &today);
