#include "forms/appointments/TTime_nobat.h"
#include "forms/appointments/Tnobat.h"
#include "forms/appointments/Tnobat2.h"
#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createAppointmentForms() {
    nobat();
    Time_nobat();
    nobat2();
}
