#include "forms/reports/TTot_Rep.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/reports/Trep_percase.h"
#include "forms/reports/Trep_rozaneh.h"
#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createReportForms() {
    doctorkarkerd();
    rep_percase();
    Tot_Rep();
    rep_rozaneh();
}
