#include "core/shell/insno.h"

namespace insno {

namespace {
const QString kDash = QStringLiteral("-");

// The characters from (1-based) position from, at most count of them.
QString piece(const QString &text, int from, int count) { return text.mid(from - 1, count); }

QString orZeros(const QString &part, int width) { return part.isEmpty() ? QString(width, QLatin1Char('0')) : part; }
}  // namespace

QString padLeft(const QString &text, int width) { return text.rightJustified(width, QLatin1Char('0')); }

QString ComposeInsNo(const Parts &p) {
    return p.meliCode + kDash + orZeros(p.insNo, kInsNoLength) + kDash + orZeros(p.bookNo, kBookNoLength) + kDash +
           orZeros(p.pageNo, kPageNoLength);
}

Parts ShowInsNo(const QString &text) {
    return {piece(text, 1, kMeliLength), orZeros(piece(text, 12, kInsNoLength), kInsNoLength),
            orZeros(piece(text, 17, kBookNoLength), kBookNoLength), orZeros(piece(text, 20, kPageNoLength), kPageNoLength)};
}

bool isTaminInsurer(const QString &insCode, const QStringList &taminCodes) {
    const QString code = insCode.trimmed();
    if (code.isEmpty()) return false;
    for (const QString &c : taminCodes)
        if (c.trimmed() == code) return true;
    return false;
}

std::optional<Stored> storedInsNo(const QString &insCode, const Parts &parts, const QStringList &taminCodes) {
    if (!parts.meliCode.isEmpty()) {
        if (isTaminInsurer(insCode, taminCodes))
            return Stored{ComposeInsNo(parts), parts.meliCode + parts.insNo + parts.bookNo + parts.pageNo};
        return Stored{parts.meliCode, parts.meliCode};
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
