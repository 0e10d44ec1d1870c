/*
 * Splits a social-security insurance number into its four parts and joins them again, both as
 * dashed text and as bare digits. partsOf cuts fixed 1-based positions, ShowInsNo zero-fills the
 * parts it finds empty, and ComposeInsNo writes them back with dashes. storedInsNo chooses what an
 * admission writes into InsNoTamin and Ins_No, and shownInsNo turns a stored InsNoTamin back into
 * box contents; both ask isTaminInsurer first.
 */
#include "core/shell/insno.h"

#include "core/database/columnwidth.h"

namespace insno {

namespace {
const QString kDash = QStringLiteral("-");

// The characters from (1-based) position from, at most count of them.
QString piece(const QString &text, int from, int count) { return text.mid(from - 1, count); }

// The 1-based positions of the parts in a TaminInsNo text, each after its dash.
constexpr int kMeliAt = 1;
// Each start skips the previous part and its dash: 1 + 10 + 1 = 12, then 12 + 4 + 1 = 17, then 17
// + 2 + 1 = 20.
constexpr int kInsNoAt = kMeliAt + kMeliLength + 1;
constexpr int kBookNoAt = kInsNoAt + kInsNoLength + 1;
constexpr int kPageNoAt = kBookNoAt + kBookNoLength + 1;

// Only an empty part is replaced; a short one such as "5" stays "5", not "05".
QString orZeros(const QString &part, int width) { return part.isEmpty() ? QString(width, QLatin1Char('0')) : part; }
}  // namespace

QString padLeft(const QString &text, int width) { return text.rightJustified(width, QLatin1Char('0')); }

// Example: parts {"1234567890", "", "7", ""} give "1234567890-0000-7-00".
QString ComposeInsNo(const Parts &p) {
    return p.meliCode + kDash + orZeros(p.insNo, kInsNoLength) + kDash + orZeros(p.bookNo, kBookNoLength) + kDash +
           orZeros(p.pageNo, kPageNoLength);
}

Parts partsOf(const QString &text) {
    return {piece(text, kMeliAt, kMeliLength), piece(text, kInsNoAt, kInsNoLength), piece(text, kBookNoAt, kBookNoLength),
            piece(text, kPageNoAt, kPageNoLength)};
}

Parts ShowInsNo(const QString &text) {
    const Parts p = partsOf(text);
    return {p.meliCode, orZeros(p.insNo, kInsNoLength), orZeros(p.bookNo, kBookNoLength), orZeros(p.pageNo, kPageNoLength)};
}

// Offsets 0, 10, 14 and 16; a text shorter than 18 digits leaves the later parts short or empty.
Parts partsOfDigits(const QString &digits) {
    return {digits.mid(0, kMeliLength), digits.mid(kMeliLength, kInsNoLength),
            digits.mid(kMeliLength + kInsNoLength, kBookNoLength),
            digits.mid(kMeliLength + kInsNoLength + kBookNoLength, kPageNoLength)};
}

QString digitsOf(const Parts &p) { return p.meliCode + p.insNo + p.bookNo + p.pageNo; }

QString withoutPage(const QString &text) { return text.left(kWithoutPageLength); }

QString pageOf(const QString &text) { return partsOf(text).pageNo; }

QString withPage(const QString &withoutPage, const QString &page) { return withoutPage + kDash + page; }

bool isTaminInsurer(const QString &insCode, const QStringList &taminCodes) {
    const QString code = insCode.trimmed();
    if (code.isEmpty()) return false;
    for (const QString &c : taminCodes)
        if (c.trimmed() == code) return true;
    return false;
}

// The national code alone decides which branch runs; the INS_NO width is asked of schema::maxChars
// once, on the first call that reaches it.
std::optional<Stored> storedInsNo(const QString &insCode, const Parts &parts, const QStringList &taminCodes) {
    if (!parts.meliCode.isEmpty()) {
        if (isTaminInsurer(insCode, taminCodes))
            return Stored{ComposeInsNo(parts), digitsOf(parts)};
        // INS_NO, the shorter copy, takes what it holds of a longer number.
        static const int copyWidth = schema::maxChars(QStringLiteral("register"), QStringLiteral("INS_NO"));
        return Stored{parts.meliCode, parts.meliCode.left(copyWidth)};
    }
    if (insCode.trimmed() == QLatin1String("0")) return Stored{QStringLiteral("0"), QStringLiteral("0")};
    return std::nullopt;
}

Parts shownInsNo(const QString &insCode, const QVariant &insNoTamin, const QStringList &taminCodes) {
    if (insNoTamin.isNull()) return ShowInsNo(QString());
    const QString text = insNoTamin.toString();
    if (isTaminInsurer(insCode, taminCodes)) return ShowInsNo(text);
    Parts p = ShowInsNo(QString());
    p.meliCode = text;
    return p;
}

}  // namespace insno
