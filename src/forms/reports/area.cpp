/*
 * Calls each report form's accessor once at start-up, so the single instance of every form in this
 * area exists from then on.
 */
#include "forms/reports/TTot_Rep.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/reports/Tp_karkerd.h"
#include "forms/reports/Trep_kar_opr.h"
#include "forms/reports/Trep_moto.h"
#include "forms/reports/Trep_percase.h"
#include "forms/reports/Trep_rozaneh.h"
#include "forms/reports/Trep_service.h"
#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createReportForms() {
    Tot_Rep();
    doctorkarkerd();
    rep_service();
    rep_kar_opr();
    rep_rozaneh();
    rep_moto();
    rep_percase();
    p_karkerd();
}
