#pragma once
// Answers a file dialog with a path, and reads a file's bytes, for the claim form tests.
#include "dialogs.h"

#include <QFile>
#include <QFileDialog>

inline DialogRecorder::Answer choose(const QString &path) {
    return [path](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(path);
        return int(QDialog::Accepted);
    };
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
