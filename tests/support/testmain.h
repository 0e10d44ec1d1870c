#pragma once
// main() of every test program. A test run for PostgreSQL (CLINIC_TEST_DB=pg)
// without a server named in CLINIC_TEST_PG is skipped (exit 77).
#include <QApplication>
#include <QTest>
#include <cstdlib>

#define CLINIC_TEST_MAIN(TestClass)                                                   \
    int main(int argc, char *argv[]) {                                                \
        if (qEnvironmentVariable("CLINIC_TEST_DB") == QLatin1String("pg") &&          \
            qEnvironmentVariableIsEmpty("CLINIC_TEST_PG"))                            \
            return 77;                                                                \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                           \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                  \
        QApplication app(argc, argv);                                                 \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);                            \
        TestClass tc;                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                    \
        return QTest::qExec(&tc, argc, argv);                                         \
    }
