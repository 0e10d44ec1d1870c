#include "forms/treatment/lablettersarea.h"

#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tlab_new.h"

void createLabLetterForms() {
    MAIN_LAB();
    lab_new();
}
