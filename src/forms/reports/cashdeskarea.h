#pragma once
// The cash desk's report forms, made at start-up by the cashier area.
void createCashDeskReportForms();
