#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createAdminForms() {}
