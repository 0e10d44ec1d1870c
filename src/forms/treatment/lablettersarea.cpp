/*
 * Calls each laboratory and letters form's accessor in turn, doing nothing with the results.
 */
#include "forms/treatment/lablettersarea.h"

#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tfname.h"
#include "forms/treatment/Tlab_new.h"
#include "forms/treatment/Tletter.h"
#include "forms/treatment/Tmatn.h"
#include "forms/treatment/Tnew.h"
#include "forms/treatment/Tqus.h"
#include "forms/treatment/Tview_l.h"

void createLabLetterForms() {
    MAIN_LAB();
    lab_new();
    letter();
    new_();
    fname();
    qus();
    view_l();
    matn();
}
