/*
 * Resets each form test: forms made once are dropped, and the settings restored and read again.
 */
#include "formtest.h"

#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/oneform.h"

void FormTest::init() {
    dropOneForms();
    if (const FormTestDatabase *d = FormTestDatabase::current()) {
        d->restoreSettings();
        mastdata().LoadSettings();
    }
}
