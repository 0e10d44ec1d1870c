#pragma once
void startUp();  // all that app/main.cpp does after creating the QApplication: title, locale, direction,
                 // input filter, data module from "ci.cnf" in the working directory, then the login form shown
// The work forms of every area, made once in the program's creation order (startUp
// calls it before showing the login form).
void createForms();
