#include "core/shell/dates.h"

#include <QCalendar>

QString MiladiToShamsi(const QDate &date, QChar sep) {
    const QCalendar cal(QCalendar::System::Jalali);
    const auto p = cal.partsFromDate(date);
    return QStringLiteral("%1%4%2%4%3")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(sep);
}
