#pragma once
// A box that takes digits only (file numbers, codes, amounts). The input filter has
// already turned Persian and Arabic-Indic digits into ASCII ones.
class QLineEdit;
void acceptDigitsOnly(QLineEdit *box);
