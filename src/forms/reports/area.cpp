#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/reports/Trep_percase.h"
#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createReportForms() {
    doctorkarkerd();
    rep_percase();
}
