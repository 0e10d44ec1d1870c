#pragma once
void startUp();  // all that app/main.cpp does after creating the QApplication: title, locale, direction,
                 // input filter, data module from "ci.cnf" in the working directory, then the login form shown
