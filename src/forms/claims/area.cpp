#include "forms/shell/areas.h"

#include "forms/claims/Tdisket_koli.h"
#include "forms/claims/Tr_bimeh.h"

// The forms of this area, made once at start-up.
void createClaimsForms() {
    r_bimeh();
    disket_koli();
    frmDisket_Koli_2();
}
