/*
 * Builds the master-data area's forms once at start-up by calling each form's accessor. The
 * returned references are dropped; what matters is that each form gets constructed, and for
 * takhfif that includes registering its route.
 */
#include "forms/shell/areas.h"

#include "forms/masterdata/TBimeh.h"
#include "forms/masterdata/TFmBimeh.h"
#include "forms/masterdata/TFrmChangePrice.h"
#include "forms/masterdata/TRaftar.h"
#include "forms/masterdata/Tdoctors.h"
#include "forms/masterdata/Tservices.h"
#include "forms/masterdata/Tservices_n2.h"
#include "forms/masterdata/Ttakhfif.h"

// The forms of this area, made once at start-up.
void createMasterdataForms() {
    services_n2();
    FmBimeh();
    takhfif();
    FrmChangePrice();
    doctors_();
    services_();
    Bimeh();
    Raftar();
}
