#pragma once
// The patient header that the bill and the laboratory forms fill from a visit number.

#include <QString>
#include <QVariantMap>

#include <optional>

#include "forms/shell/storedtextlabel.h"

class QGridLayout;
class QLineEdit;
class QWidget;

struct VisitHeader {
    qint64 rid = 0;    // the visit number as typed
    QVariantMap row;   // the visit's admission row
    bool finished() const;       // the course of treatment has ended
    QString patientName() const; // first name and family, one space between
    QString father() const;
    QString visitNo() const;     // the visit number as the admission stores it
};

// The admission of the visit typed in `visit`. When the text is no number or no visit has
// it, says "no data for this patient", puts the focus back on `visitBox` and gives nullopt.
std::optional<VisitHeader> loadVisitHeader(const QString &visit, QLineEdit *visitBox);

// The header's widgets: the visit box "sh_p" (digits only, left to right) and the
// patient's labels "name" and "n_father" (stored texts, cut within the form), made in that
// order on parent.
struct VisitHeaderWidgets {
    QLineEdit *visit;
    StoredTextLabel *name;
    StoredTextLabel *father;
};
VisitHeaderWidgets makeVisitHeader(QWidget *parent);
// Lays them out in row 0 of grid, each after its caption (file, patient, father).
void placeVisitHeader(QGridLayout *grid, const VisitHeaderWidgets &w);
