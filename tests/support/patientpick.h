#pragma once
// The patient search a form opens, answered as the user answers it: the file number
// typed, the patient picked in the list with Enter.
#include "dialogs.h"
#include "forms/reception/TSearch_bimar.h"

inline void scriptSearchPick(DialogRecorder &dialogs, int pid) {
    dialogs.script({DialogRecorder::then(
        [pid](QDialog &dialog) {
            showActive(&dialog);
            TSearch_bimar &s = Search_bimar();
            typeText(s.Edit1, QString::number(pid));
            focusOn(s.DBGrid1);
            pressKey(s.DBGrid1, Qt::Key_Return);
        },
        [](QDialog &dialog) {
            if (dialog.isVisible()) dialog.reject();
            return dialog.result();
        })});
}
