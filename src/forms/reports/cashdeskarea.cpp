/*
 * Makes the four cash-desk report forms once at start-up.
 */
#include "forms/reports/cashdeskarea.h"

#include "forms/reports/cashboxreports.h"
#include "forms/reports/paymentlistforms.h"

void createCashDeskReportForms() {
    r_opr();
    r_karaneh();
    rep_takh();
    rep_par_ser();
}
