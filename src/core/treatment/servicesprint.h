#pragma once
// The printout of a visit's services (the rows the treatment record's grid shows):
// patient, file number, the filter's dates, one line per event, the sums of tariff
// and patient's share.

#include "core/print/layout.h"

namespace servicesprint {

// The layout, built once and kept by the form that prints it. Labels: "clinic"
// (QRLabel17), "from" and "to" (QRLabel25, QRLabel26), "reportDate" (QRLabel40),
// "patient" (QRLabel43), "file" (QRLabel57). Fields "sahmp" and "tarefeh"
// (QRDBText12, QRDBText13) may be bound to nothing.
print::Layout layout();

// Sets the labels and the two amount fields for one print.
struct Heading {
    QString clinic;  // empty: the design text stays
    QString from, to;
    QString patient, file;
    bool showAmounts = true;
};
void prepare(print::Layout &l, const Heading &h);

}  // namespace servicesprint
