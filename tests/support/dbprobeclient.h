#pragma once
// The probe: a second process that opens the embedded database as another client
// would and reports what it sees (its locks, its rows). Built for the test programs
// that define CLINIC_DBPROBE (tests/CMakeLists.txt).

#include <QProcess>
#include <QString>
#include <QStringList>

#ifndef CLINIC_DBPROBE
#error "this test program is not given the probe (CLINIC_DBPROBE)"
#endif

// Runs the probe beside the program; its output without the line end.
inline QString probe(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(CLINIC_DBPROBE), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("(probe failed: %1)").arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
