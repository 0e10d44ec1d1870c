#include "forms/shell/areas.h"
#include "forms/treatment/TTasavir.h"
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Tfilter_darman.h"
#include "forms/treatment/Ttosieh.h"

// The forms of this area, made once at start-up.
void createTreatmentForms() {
    darman();
    filter_darman();
    tosieh();
    Tasavir();
}
