#include "forms/shell/areas.h"

#include "forms/claims/Tdisket_koli.h"
#include "forms/claims/Tlist_bimeh.h"
#include "forms/claims/Tr_bimeh.h"
#include "forms/claims/Tr_ser.h"
#include "forms/claims/Tr_talfighi.h"

// The forms of this area, made once at start-up.
void createClaimsForms() {
    r_bimeh();
    disket_koli();
    frmDisket_Koli_2();
    list_bimeh();
    r_talfighi();
    r_ser();
}
