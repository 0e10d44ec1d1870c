#pragma once
// main() of every test program. A test run for PostgreSQL (CLINIC_TEST_DB=pg)
// without a server named in CLINIC_TEST_PG is skipped (exit 77).
// With CLINIC_TEST_ORDER=reverse and no function named on the command line, the
// test functions run last to first, so a test that only passes after another shows.
#include <QApplication>
#include <QMetaMethod>
#include <QTest>
#include <cstdlib>
#include <vector>

namespace testmain {
// The program's arguments, with every test function named in reverse order when asked.
inline QStringList arguments(const QObject &tc, int argc, char *argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (qEnvironmentVariable("CLINIC_TEST_ORDER") != QLatin1String("reverse")) return args;
    for (const QString &a : std::as_const(args).mid(1))
        if (!a.startsWith(QLatin1Char('-'))) return args;  // functions named by hand
    static const QStringList fixture{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                     QStringLiteral("init"), QStringLiteral("cleanup")};
    const QMetaObject *mo = tc.metaObject();
    QStringList functions;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0 ||
            fixture.contains(name) || name.endsWith(QLatin1String("_data")))
            continue;
        functions.prepend(name);
    }
    return args + functions;
}
}  // namespace testmain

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
        return QTest::qExec(&tc, testmain::arguments(tc, argc, argv));                \
    }
