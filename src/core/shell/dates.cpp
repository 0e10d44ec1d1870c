#include "core/shell/dates.h"

#include <QCalendar>

QString MiladiToShamsi(const QDate &date, QChar sep) {
    const QCalendar cal(QCalendar::System::Jalali);
    const auto p = cal.partsFromDate(date);
    return QString::number(p.year).rightJustified(4, QLatin1Char('0')) + sep +
           QString::number(p.month).rightJustified(2, QLatin1Char('0')) + sep +
           QString::number(p.day).rightJustified(2, QLatin1Char('0'));
}
