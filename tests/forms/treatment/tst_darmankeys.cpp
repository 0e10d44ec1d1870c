// The treatment record used key by key over a clinic whose every table holds a row,
// its patient's visit loaded, and every window a key opens used key by key as it is
// shown: no key makes the database refuse a statement the forms built, and no message
// shows the database's own words. On both databases.
#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "dialogs.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QRegularExpression>

class TestDarmanKeys : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() {
        base = openWalkClinic();
        base->exec("UPDATE register SET bimar_kind = 1");  // a patient of the clinic, whose visit the form loads
    }

    void init() {
        FormTest::init();
        createForms();
    }

    void everyKeyRunsWithoutADatabaseError() {
        QWidget *f = programForm(QStringLiteral("Tdarman"));
        QVERIFY(f);
        DialogRecorder dialogs;
        QStringList statements;
        db::watchStatements([&](const QSqlDatabase &, const QString &sql, const QVariantMap &) { statements << sql; });
        const auto unwatch = qScopeGuard([] { db::watchStatements({}); });
        QStringList faults;
        const QRegularExpression databaseWords(
            QStringLiteral("syntax error|near \"|SELECT|INSERT|UPDATE|DELETE|WHERE|ERROR|column|relation|table"),
            QRegularExpression::CaseInsensitiveOption);
        int seen = 0;
        const auto look = [&](const QString &after) {
            for (; seen < dialogs.count(); ++seen) {
                const ShownDialog &d = dialogs.shown().at(seen);
                const QString all = d.text + QLatin1Char('\n') + d.texts.join(QLatin1Char('\n'));
                if (all.contains(databaseWords))
                    faults << QStringLiteral("after %1: %2 \"%3\"\n  last statements:\n    %4")
                                  .arg(after, d.name, d.text, statements.mid(qMax(0, statements.size() - 3)).join("\n    "));
            }
        };
        // Every window a key opens is used key by key too, as it is shown.
        int depth = 0;
        dialogs.onShow = [&](QDialog &d) {
            if (depth > 0 || &d == f) return;
            ++depth;
            const QString opened = d.objectName();
            pressEveryKey(&d, [&](const QString &s) { look(opened + QLatin1Char(' ') + s); });
            --depth;
        };
        f->show();
        QCoreApplication::processEvents();
        pressEveryKey(f, [&](const QString &s) { look(s); });
        look(QStringLiteral("the last key"));
        f->hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

CLINIC_TEST_MAIN(TestDarmanKeys)
#include "tst_darmankeys.moc"
