#pragma once
// The work counted by service and by operator, and the service statistics.
//
// Service performance (window over date_moalejeh or sdate, and stime):
//   serviceCount   the events whose date column is not null in the window (n)
//   serviceGroups  per group (tservice > 0): sumtarefeh = the patients' shares (sahmp)
//   serviceEvents  the events of a group, of a service or of all services
// Operator performance (window over sdate and stime):
//   operatorTotal  the events with an sdate in the window (n)
//   operators      per operator with an opr row: t_opr, darsad_opr ("%" and the whole
//                  quotient count x 100 / total), o_name
//   operatorEvents the events the operator recorded; operatorCount his count and text
// Service statistics (treatment dates from..to, both included): per service the
// units given (c = sum of snum), for the chosen services and doctor.

#include "core/print/layout.h"
#include "core/reports/filter.h"
#include "core/reports/table.h"

#include <QStringList>
#include <QVariant>

namespace worklists {

reports::Statement serviceCount(const reports::Window &w, const QString &dateColumn);
reports::Statement serviceGroups(const reports::Window &w, const QString &dateColumn);
reports::Statement serviceEvents(const reports::Window &w, const QString &dateColumn, const QVariant &group,
                                 const QVariant &service);

reports::Statement operatorTotal(const reports::Window &w);
reports::Statement operators(const reports::Window &w, qint64 total);
reports::Statement operatorEvents(const reports::Window &w, const QVariant &opr);
// One row: t_opr (the count) and d_opr (its percentage text against total).
reports::Statement operatorCount(const reports::Window &w, const QVariant &opr, qint64 total);

// The active services of the dentistry group (schema::kDentistryGroup) whose name contains part (all for an empty part), by name.
reports::Statement statisticsServices(const QString &part);
reports::Statement statistics(const QString &from, const QString &to, const QStringList &services, const QVariant &doctor);

// The column lists, one per result page: each drives its page's grid and its
// printout. latin: the Latin names (sl_name, tl_name) name the service or group
// instead of the Persian ones (sf_name, tf_name).
QList<reports::TableColumn> serviceGroupColumns(bool latin);  // dbgrid2 and the groups' print
// DBGrid1 (every field of the events, titled by its name) and the events' print.
QList<reports::TableColumn> serviceEventColumns(bool latin);
const QList<reports::TableColumn> &operatorColumns();       // dbgrid2 and the operators' print
const QList<reports::TableColumn> &operatorEventColumns();  // DBGrid1 and the operator's events print
const QStringList &operatorEventGridOrder();                 // DBGrid1's columns on the screen, in order

// Layouts, each over its column list.
print::Layout serviceEventsLayout(const QList<reports::TableColumn> &columns = serviceEventColumns(false));
print::Layout serviceGroupsLayout(const QList<reports::TableColumn> &columns = serviceGroupColumns(false));  // label "total"
// Labels "operator", "total", "count", "percent".
print::Layout operatorEventsLayout(const QList<reports::TableColumn> &columns = operatorEventColumns());
print::Layout operatorsLayout(const QList<reports::TableColumn> &columns = operatorColumns());  // label "total"
print::Layout statisticsLayout();  // label "titr2" (the clinic), page head title = the statistics title

inline const QString kLabelTotal = QStringLiteral("total");
inline const QString kLabelOperator = QStringLiteral("operator");
inline const QString kLabelCount = QStringLiteral("count");
inline const QString kLabelPercent = QStringLiteral("percent");

}  // namespace worklists
