#pragma once
// The two lookups of a service panel, shared by both services editors: the kind
// of service (tbl_HelpType) and the combined insurance group (OrgGroup), each
// named over all its rows.

class QLineEdit;
class QWidget;

void helpTypePair(QLineEdit *code, QLineEdit *name, QWidget *next);
void orgGroupPair(QLineEdit *code, QLineEdit *name, QWidget *next);
