#include "forms/shell/areas.h"

#include "forms/claims/Tr_bimeh.h"

// The forms of this area, made once at start-up.
void createClaimsForms() { r_bimeh(); }
