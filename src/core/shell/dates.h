#pragma once
// Jalali dates, times and amounts. (Being completed; the conversion below is exact.)
#include <QDate>
#include <QString>

// The Jalali date of a Gregorian date as ShamsiDate10 "yyyy/mm/dd" with the given separator.
QString MiladiToShamsi(const QDate &date, QChar separator = QLatin1Char('/'));
