#pragma once
// A text compared with an expected file beside the test (TEST_DATA_DIR). With
// CLINIC_UPDATE_EXPECTED set the file is rewritten instead; then review the diff.
#include <QFile>
#include <QString>
#include <QTest>

#define COMPARE_WITH_FILE(actual, name)                                                         \
    do {                                                                                        \
        const QString path_ = QStringLiteral(TEST_DATA_DIR "/") + QStringLiteral(name);         \
        QFile file_(path_);                                                                     \
        if (qEnvironmentVariableIsSet("CLINIC_UPDATE_EXPECTED")) {                              \
            QVERIFY(file_.open(QIODevice::WriteOnly));                                          \
            file_.write(QString(actual).toUtf8());                                              \
            break;                                                                              \
        }                                                                                       \
        QVERIFY2(file_.open(QIODevice::ReadOnly), qPrintable(path_));                           \
        QCOMPARE(QString(actual).split(QLatin1Char('\n')), QString::fromUtf8(file_.readAll()).split(QLatin1Char('\n'))); \
    } while (false)
