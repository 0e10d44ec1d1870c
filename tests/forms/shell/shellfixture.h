#pragma once
// Rows the shell's form tests look up: three doctors, one of them inactive.
#include "dialogs.h"

inline void addDoctors(const FormTestDatabase &db) {
    db.exec("CREATE TABLE IF NOT EXISTS doctors (code BIGINT, name VARCHAR(50), active SMALLINT)");
    db.exec("DELETE FROM doctors");
    db.exec("INSERT INTO doctors (code, name, active) VALUES (1, 'علي كريمي', 1), (2, 'حسن احمدي', 0), "
            "(3, 'رضا کاظمی', 1), (4, 'Sara Smith', 1)");
}
