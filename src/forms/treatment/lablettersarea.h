#pragma once
// The laboratory orders and the letters forms, made once at start-up.
void createLabLetterForms();
