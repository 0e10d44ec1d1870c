#pragma once
// Each area of the program makes its forms here at start-up, after reception, so
// that every form the main form or another form routes to exists (and has
// registered its routes) before the first login. Each function lives in its
// area's folder, src/forms/<area>/area.cpp.

void createTreatmentForms();
void createCashierForms();
void createAppointmentForms();
void createMasterdataForms();
void createAdminForms();
void createClaimsForms();
void createReportForms();
