#pragma once
// The general report: treatment events (view dent_v_tot_rep) under any mix of
// optional filters, and the text that names the filters used.
//
// Dates are the registration date (sdate) compared as text with the boxes' texts:
// the start date bounds from below when given; the end date bounds from above only
// when it is not less than the start box's text (so an end date alone bounds, and
// an end date before the start date leaves the upper side open).

#include "core/print/layout.h"
#include "core/reports/table.h"

#include <QStringList>
#include <QVariant>

namespace general {

struct Filter {
    QString startDate;  // the boxes' texts; the empty text "  /  /  " means no date
    QString endDate;
    QString ageFrom, ageTo;           // empty: none
    QString doctor, doctorName;       // the doctor counts only with its name found
    QString group, groupName;         // the service group, likewise
    QStringList insurers, insurerNames;
    QStringList services, serviceNames;
};

struct Run {
    reports::Statement statement;
    QString filterText;  // printed after "  گزارش مشروح بر اساس  :"
};
Run build(const Filter &f);

inline const QString kLabelConditions = QStringLiteral("conditions");
// The report's column list: the grid's titles and the printout's columns.
const QList<reports::TableColumn> &columns();
// The grid's columns (field, caption), in the screen's order.
QList<QPair<QString, QString>> gridColumns();
print::Layout layout(const QList<reports::TableColumn> &columns = general::columns());

}  // namespace general
