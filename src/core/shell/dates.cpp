#include "core/shell/dates.h"

#include <QCalendar>
#include <QStringList>

#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Conversion tables, by leap kind of the Gregorian year (1 = only the Gregorian year
// is leap, 2 = only the Jalali year ending in it, 3 = neither, 4 = both) and month.

// Jalali day of the first Gregorian day of the month.
constexpr int kFirstDay[4][12] = {
    {11, 12, 11, 13, 12, 12, 11, 11, 11, 10, 11, 11},
    {12, 13, 11, 12, 11, 11, 10, 10, 10, 9, 10, 10},
    {11, 12, 10, 12, 11, 11, 10, 10, 10, 9, 10, 10},
    {11, 12, 11, 12, 11, 11, 10, 10, 10, 9, 10, 10},
};

// Last Gregorian day of the month that still falls in the first Jalali month.
constexpr int kLastOfFirstPart[4][12] = {
    {20, 19, 19, 19, 20, 20, 21, 21, 21, 21, 20, 20},
    {19, 18, 20, 20, 21, 21, 22, 22, 22, 22, 21, 21},
    {20, 19, 20, 20, 21, 21, 22, 22, 22, 22, 21, 21},
    {20, 19, 20, 20, 21, 21, 22, 22, 22, 22, 21, 21},
};

// Jalali month of the first and of the second part of each Gregorian month.
constexpr int kFirstPartMonth[12] = {10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int kSecondPartMonth[12] = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The tables give the true Jalali date for these Gregorian years. Later (2029, 2033,
// 2037, ...) the new year falls on 20 March where the tables expect 21 March, so
// outside this range the exact arithmetic of QCalendar's Jalali calendar is used.
constexpr int kTableFirstYear = 1961;
constexpr int kTableLastYear = 2028;

QString dateText(int y, int m, int d, QChar sep) {
    // Built piece by piece: a placeholder chain would read "%4" followed by a digit as "%4x".
    const auto padded = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };
    return padded(y, 4) + sep + padded(m, 2) + sep + padded(d, 2);
}

bool isAsciiDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// "y<sep>m<sep>d", each part trimmed and made of decimal digits only.
struct DateParts {
    int year = 0, month = 0, day = 0;
    int yearDigits = 0;  // length of the year part as typed
};

bool splitDate(const QString &text, QChar sep, DateParts &p) {
    const qsizetype i = text.indexOf(sep);
    if (i < 0) return false;
    const QString rest = text.mid(i + 1);
    const qsizetype j = rest.indexOf(sep);
    if (j < 0) return false;
    const QString y = text.left(i).trimmed(), m = rest.left(j).trimmed(), d = rest.mid(j + 1).trimmed();
    if (!isAsciiDigits(y) || !isAsciiDigits(m) || !isAsciiDigits(d)) return false;
    bool okY = false, okM = false, okD = false;
    p.year = y.toInt(&okY);
    p.month = m.toInt(&okM);
    p.day = d.toInt(&okD);
    p.yearDigits = int(y.size());
    return okY && okM && okD;
}

// Blanks of the box's mask become "0"; a character past the end counts as a blank.
QString fixMask(const QString &text, const QString &empty) {
    if (text == empty) return text;
    QString out = empty;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == QLatin1Char('/')) continue;
        const QChar c = i < text.size() ? text[i] : QLatin1Char(' ');
        out[i] = c == QLatin1Char(' ') ? QLatin1Char('0') : c;
    }
    return out;
}

DateBoxAnswer refocus(const QString &text, const QString &message, bool emptied = false) {
    return {DateBoxAction::Refocus, text, message, emptied};
}

}  // namespace

// ---------------------------------------------------------------------------
// Text forms

QString ToShamsiDate8(const QString &shamsiDate10) { return shamsiDate10.mid(2, 8); }

int ShamsiCenturyYear(int year) {
    if (year < 0 || year >= 100) return year;
    return year < 50 ? 1400 + year : 1300 + year;
}

QString ToShamsiDate10(const QString &date) {
    DateParts p;
    if (!splitDate(date, QLatin1Char('/'), p)) return date;
    return dateText(p.yearDigits <= 2 ? ShamsiCenturyYear(p.year) : p.year, p.month, p.day, QLatin1Char('/'));
}

bool IsLaterThanToday(const QString &date, const QString &today) {
    return ToShamsiDate10(date) > ToShamsiDate10(today);
}

QString TimeText(const QTime &time) {
    if (!time.isValid()) return {};
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// Calendar routines

bool IsMiladiLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool IsShamsiLeap(int year) {
    // C++ division truncates toward zero and % keeps the dividend's sign.
    const int q = (year + 16) / 33;
    if (year == q * 33 - 15) return false;
    return (year - (year + 15) / 33 - 17) % 4 == 0;
}

QString MiladiToShamsi(const QDate &date, QChar sep) {
    if (!date.isValid()) return {};
    const int gy = date.year(), gm = date.month(), gd = date.day();
    if (gy < kTableFirstYear || gy > kTableLastYear) {
        // Outside the tables' years: exact conversion.
        const auto p = QCalendar(QCalendar::System::Jalali).partsFromDate(date);
        return dateText(p.year, p.month, p.day, sep);
    }
    const bool gl = IsMiladiLeap(gy), jl = IsShamsiLeap(gy - 622);
    const int kind = gl ? (jl ? 4 : 1) : (jl ? 2 : 3);
    const int a = kFirstDay[kind - 1][gm - 1], b = kLastOfFirstPart[kind - 1][gm - 1];
    const bool secondPart = gd > b;
    const int day = secondPart ? gd - b : a + gd - 1;
    const int month = secondPart ? kSecondPartMonth[gm - 1] : kFirstPartMonth[gm - 1];
    const int year = (gm <= 2 || (gm == 3 && !secondPart)) ? gy - 622 : gy - 621;
    return dateText(year, month, day, sep);
}

QString ExpandShamsiDate(const QString &text, QChar sep) {
    DateParts p;
    if (!splitDate(text, sep, p)) return text;
    return dateText(p.year < 100 ? p.year + 1300 : p.year, p.month, p.day, sep);
}

bool IsValidShamsiDate(const QString &text) {
    bool blank = true;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/')) blank = false;
    if (blank) return true;

    DateParts p;
    if (!splitDate(text, QLatin1Char('/'), p)) return false;
    // The expanded text must read back as "yyyy/mm/dd".
    const int year = p.year < 100 ? p.year + 1300 : p.year;
    if (year < 1000 || year > 9999) return false;
    const int m = p.month, d = p.day;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    if (m >= 7 && m <= 11 && d > 30) return false;
    if (m == 12) {
        // The leap day of a ShamsiDate8 is judged by the century rule.
        const int leapYear = p.yearDigits <= 2 ? ShamsiCenturyYear(p.year) : year;
        return d <= (IsShamsiLeap(leapYear) ? 30 : 29);
    }
    return true;
}

QString FixDateMask8(const QString &text) { return fixMask(text, kEmptyShamsiDate8); }
QString FixDateMask10(const QString &text) { return fixMask(text, kEmptyShamsiDate10); }

// ---------------------------------------------------------------------------
// Amounts

QString SeparateThousands(const QString &digits) {
    QString body = digits.trimmed();
    QString sign;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        sign = body.left(1);
        body.remove(0, 1);
    }
    for (qsizetype i = body.size() - 3; i > 0; i -= 3) body.insert(i, QLatin1Char(','));
    return sign + body;
}

QString SeparateThousands(qint64 amount) { return SeparateThousands(QString::number(amount)); }

namespace {

const char *const kHundreds[10] = {"", "يكصد و", "دويست و", "سيصد و", "چهارصد و", "پانصد و", "ششصد و", "هفتصد و", "هشتصد و", "نهصد و"};
const char *const kTens[10] = {"", "", "بيست و", "سي و", "چهل و", "پنجاه و", "شصت و", "هفتاد و", "هشتاد و", "نود و"};
const char *const kOnes[10] = {"", "يك", "دو", "سه", "چهار", "پنج", "شش", "هفت", "هشت", "نه"};
const char *const kTeens[10] = {"ده", "يازده", "دوازده", "سيزده", "چهارده", "پانزده", "شانزده", "هفده", "هجده", "نوزده"};
// By group from the right.
const char *const kScales[kAmountWordsMaxDigits / 3] = {"", "هزار و", "ميليون و", "ميليارد و", "هزار ميليارد و"};

const QString kTrailingAnd = QStringLiteral(" و");

QString dropTrailingAnd(QString s) {
    s = s.trimmed();
    if (s.endsWith(kTrailingAnd)) s.chop(kTrailingAnd.size());
    return s;
}

QString groupWords(int h, int t, int u) {
    QStringList words;
    auto add = [&words](const char *w) {
        if (*w) words << QString::fromUtf8(w);
    };
    add(kHundreds[h]);
    if (t == 1) {
        add(kTeens[u]);
    } else {
        add(kTens[t]);
        add(kOnes[u]);
    }
    return dropTrailingAnd(words.join(QLatin1Char(' ')));
}

// The digits without leading zeros (maybe none), or nullopt when they are not all digits.
std::optional<QString> significantDigits(const QString &digits) {
    const QString t = digits.trimmed();
    if (!t.isEmpty() && !isAsciiDigits(t)) return std::nullopt;
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char('0')) ++i;
    return t.mid(i);
}

}  // namespace

bool CanSayAmount(const QString &digits) {
    const auto s = significantDigits(digits);
    return s && s->size() <= kAmountWordsMaxDigits;
}

QString AmountToWords(const QString &digits) {
    if (!CanSayAmount(digits)) return {};
    QString s = *significantDigits(digits);
    while (s.size() % 3) s.prepend(QLatin1Char('0'));
    const int groups = int(s.size() / 3);
    QStringList parts;
    for (int g = 0; g < groups; ++g) {
        const auto digit = [&](int k) { return s[3 * g + k].digitValue(); };
        const QString words = groupWords(digit(0), digit(1), digit(2));
        if (words.isEmpty()) continue;
        parts << words;
        const char *scale = kScales[groups - 1 - g];
        if (*scale) parts << QString::fromUtf8(scale);
    }
    // Never null: a null text is the refusal above.
    const QString words = dropTrailingAnd(parts.join(QLatin1Char(' ')));
    return words.isNull() ? QStringLiteral("") : words;
}

QString AmountToWords(qint64 amount) {
    if (amount < 0) return {};
    return AmountToWords(QString::number(amount));
}

// ---------------------------------------------------------------------------
// Protocols

namespace {

struct ExitRules {
    const QString &empty;
    QString (*fix)(const QString &);
    const QString &invalidMessage;
};

// Steps 1 to 3 shared by both protocols; a null optional means "go on checking".
std::optional<DateBoxAnswer> commonExit(const QString &text, const ExitRules &rules, QString &fixed, bool emptyOnInvalid) {
    if (text == rules.empty) return DateBoxAnswer{DateBoxAction::Accept, text, {}, false};
    fixed = rules.fix(text);
    if (!IsValidShamsiDate(fixed))
        return emptyOnInvalid ? refocus(rules.empty, rules.invalidMessage, true) : refocus(fixed, rules.invalidMessage);
    return std::nullopt;
}

}  // namespace

DateBoxAnswer DateExit(const QString &text, const QString &today, const DateExitOptions &options) {
    QString fixed;
    if (auto early = commonExit(text, {kEmptyShamsiDate8, &FixDateMask8, kMsgInvalidDate}, fixed, options.emptyOnInvalid))
        return *early;
    if (!options.laterThanTodayMessage.isEmpty() && IsLaterThanToday(fixed, today))
        return refocus(fixed, options.laterThanTodayMessage);
    return {DateBoxAction::Accept, fixed, {}, false};
}

DateBoxAnswer ValidityDateExit(const QString &text, const QString &today) {
    QString fixed;
    if (auto early = commonExit(text, {kEmptyShamsiDate10, &FixDateMask10, kMsgValidityInvalid}, fixed, false))
        return *early;
    if (fixed < ToShamsiDate10(today)) return refocus(fixed, kMsgValidityExpired);
    return {DateBoxAction::Accept, fixed, {}, false};
}
