#pragma once
// A printout's text compared with an expected file beside the test. With
// CLINIC_UPDATE_EXPECTED set, the file is rewritten instead (then review the diff).
#include <QFile>
#include <QString>
#include <QTest>

inline void compareWithExpectedFile(const QString &actual, const QString &path) {
    if (qEnvironmentVariableIsSet("CLINIC_UPDATE_EXPECTED")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(actual.split(QLatin1Char('\n')), QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')));
}
