/*
 * Creates each administration form once at start-up by calling its accessor in turn. It then binds
 * the main menu's backup and repair actions.
 */
#include "forms/admin/TF_data_main.h"
#include "forms/admin/TfrmTarmim.h"
#include "forms/admin/Tperson.h"
#include "forms/admin/Tplace.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/admin/Tsuport.h"
#include "forms/admin/Ttanzim.h"
#include "forms/admin/Tuser.h"
#include "forms/admin/Twarning1.h"
#include "forms/admin/backupdialog.h"
#include "forms/shell/areas.h"

// The forms of this area, made once at start-up.
void createAdminForms() {
    place();
    suport();
    F_data_main();
    tanzim();
    place_bakhsh();
    new_person();
    person();
    user();
    warning1();
    bedeh();
    frmTarmim();
    registerAdminActions();
}
