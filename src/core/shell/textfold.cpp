/*
 * Folds text for name matching and decides which characters typing on a lookup list may add to its
 * filter. fold maps the Persian yeh and kaf to the Arabic forms and lowers ASCII letters only.
 * contains folds both sides before a substring test. isFilterChar accepts the blank, ASCII letters
 * and digits, then searches two fixed character tables.
 */
#include "core/shell/textfold.h"

namespace textfold {

namespace {
// Unicode of code page 1256 bytes 199..237, in byte order.
constexpr char16_t kArabicRange[] = {
    0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630,
    0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639,
    0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646,
    0x0647, 0x0648, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A};
// Bytes 129, 141, 142, 144, 194, 196 (پ چ ژ گ آ ؤ) and the Persian ک and ی.
constexpr char16_t kExtra[] = {0x067E, 0x0686, 0x0698, 0x06AF, 0x0622, 0x0624, 0x06A9, 0x06CC};

// Linear search of a small fixed table.
template <std::size_t N>
bool in(const char16_t (&set)[N], char16_t u) {
    for (char16_t x : set)
        if (x == u) return true;
    return false;
}
}  // namespace

QString fold(const QString &text) {
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x06CC:  // Persian yeh
            c = QChar(0x064A);
            break;
        case 0x06A9:  // Persian kaf
            c = QChar(0x0643);
            break;
        default:
            // Only code units below 0x80 are lowered, so letters of other scripts keep their form.
            // Digits and signs are unchanged by toLower.
            if (c.unicode() < 0x80) c = c.toLower();
        }
    }
    return out;
}

bool contains(const QString &text, const QString &typed) {
    return typed.isEmpty() || fold(text).contains(fold(typed));
}

bool isFilterChar(QChar c) {
    const char16_t u = c.unicode();
    if (u == u' ') return true;
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) return true;
    return in(kArabicRange, u) || in(kExtra, u);
}

}  // namespace textfold
