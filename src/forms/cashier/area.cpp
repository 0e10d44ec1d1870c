/*
 * Creates the cashier area's forms at start-up by calling each form's accessor. It then calls the
 * creation functions for the cash-desk report forms and the lab letter forms, which are built from
 * here too.
 */
#include "forms/shell/areas.h"

#include "forms/cashier/Tchek.h"
#include "forms/cashier/Tfactor.h"
#include "forms/cashier/Thesab_day.h"
#include "forms/cashier/TSandogh.h"
#include "forms/cashier/TfishDesigner.h"
#include "forms/cashier/Tpar_bimars.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/cashier/Tpardakht.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/reports/cashdeskarea.h"
#include "forms/treatment/lablettersarea.h"

// The forms of this area, made once at start-up.
void createCashierForms() {
    par_kol();
    pardakht();
    par_bimars();
    chek();
    factor();
    takhfif_par();
    fishDesigner();
    hesab_day();
    Sandogh();
    // These two create forms of other areas, after the cashier's own.
    createCashDeskReportForms();
    createLabLetterForms();
}
