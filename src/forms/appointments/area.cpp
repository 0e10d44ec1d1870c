#include "forms/appointments/Tnobat.h"
#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createAppointmentForms() { nobat(); }
