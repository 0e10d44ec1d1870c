#pragma once
// A text compared with an expected file beside the test. With CLINIC_UPDATE_EXPECTED
// set, the file is rewritten instead; then review the diff.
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

#ifdef TEST_DATA_DIR
// The same for a file named relative to the test's own folder.
inline void compareWithFile(const QString &actual, const QString &name) {
    compareWithExpectedFile(actual, QStringLiteral(TEST_DATA_DIR "/") + name);
}
#endif

// The same for a file named relative to the test's own folder (TEST_DATA_DIR); a
// difference ends the test function.
#define COMPARE_WITH_FILE(actual, name)                                                              \
    do {                                                                                             \
        compareWithExpectedFile(QString(actual), QStringLiteral(TEST_DATA_DIR "/") + QStringLiteral(name)); \
        if (QTest::currentTestFailed()) return;                                                      \
    } while (false)
