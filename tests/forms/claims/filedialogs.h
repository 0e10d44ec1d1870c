#pragma once
// Answers a file dialog with a path, for the claim form tests (readAll is in the
// claim fixture).
#include "dialogs.h"

#include <QFile>
#include <QFileDialog>

inline DialogRecorder::Answer choose(const QString &path) {
    return [path](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(path);
        return int(QDialog::Accepted);
    };
}
