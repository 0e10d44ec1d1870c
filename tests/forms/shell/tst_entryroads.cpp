// Every form of the program with an entry mode (a toolbar action that opens a new
// entry or an edit, "جديد" or "ويرايش"), over a clinic whose every table holds a
// row: an entry opened and the form closed by its close box, Alt+F4, F10 or Esc;
// shown again, the form is as a fresh showing leaves it (its buttons, grids and
// boxes in the browse state), and nothing was written.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "closeroads.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

enum class Road { CloseBox, AltF4, F10, Esc };
const char *roadName(Road r) {
    switch (r) {
    case Road::CloseBox: return "close box";
    case Road::AltF4: return "Alt+F4";
    case Road::F10: return "F10";
    case Road::Esc: return "Esc";
    }
    return "";
}

// The actions of a form that open an entry: a new one or an edit.
QList<QAction *> openers(QWidget *form) {
    QList<QAction *> list;
    for (QAction *a : form->findChildren<QAction *>())
        if (!a->shortcut().isEmpty() &&
            (a->text().contains(QStringLiteral("جديد")) || a->text().contains(QStringLiteral("ويرايش"))))
            list << a;
    return list;
}

QAction *actionWithKey(QWidget *form, int key) {
    for (QAction *a : form->findChildren<QAction *>())
        if (a->shortcut() == QKeySequence(key)) return a;
    return nullptr;
}

// What the user meets on a form: which buttons, grids and boxes take input, which
// panels are in view.
QStringList state(QWidget *form) {
    QStringList s;
    // The form's own controls, not those of a dialog it made.
    auto own = [form](const QWidget *w) { return !w->objectName().isEmpty() && w->window() == form; };
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (own(b)) s << b->objectName() + (b->isEnabled() ? "+" : "-");
    for (QAbstractItemView *g : form->findChildren<QAbstractItemView *>())
        if (own(g)) s << g->objectName() + (g->isEnabled() ? "+" : "-");
    for (QLineEdit *e : form->findChildren<QLineEdit *>())
        if (own(e) && e->isVisibleTo(form)) s << e->objectName() + (e->isEnabled() && !e->isReadOnly() ? "+" : "-");
    return s;
}

QString storedData() {
    QStringList tables;
    for (const schema::Table &t : schema::tables()) {
        QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM ") + t.name);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        tables << t.name + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return tables.join(QLatin1Char('\n'));
}

QStringList differences(const QStringList &was, const QStringList &now) {
    QStringList d;
    for (const QString &x : was)
        if (!now.contains(x)) d << x;
    return d;
}

}  // namespace

class TestEntryRoads : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

    static bool shownAfresh(QWidget *f) {
        f->hide();
        return showActive(f) && fillForRun(f);
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        fillEveryTable(mastdata().Dent, mastdata().ServerDate(), 1050000, Fill::AsWritten);
        mastdata().OprCode = 1050000;
        MAINFORM().ApplyRights(login::Rights::all());
        createForms();
    }
    void cleanupTestCase() { base.reset(); }
    void init() {
        FormTest::init();
        createForms();
    }

    void entryLeftByAnyRoadIsCancelled_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("road");
        for (QWidget *f : programForms())
            for (QAction *a : openers(f))
                for (Road r : {Road::CloseBox, Road::AltF4, Road::F10, Road::Esc})
                    QTest::addRow("%s %s %s", qPrintable(f->objectName()), qPrintable(a->shortcut().toString()), roadName(r))
                        << f->objectName() << a->objectName() << int(r);
    }
    void entryLeftByAnyRoadIsCancelled() {
        QFETCH(QString, form);
        QFETCH(QString, opener);
        QFETCH(int, road);
        QWidget *f = programForm(form);
        QVERIFY(f);
        DialogRecorder dialogs;  // every question answered "no" (closed)
        QVERIFY2(shownAfresh(f), "the form is not shown");
        const QStringList fresh = state(f);
        const QString before = storedData();
        QAction *open = f->findChild<QAction *>(opener);
        QVERIFY(open);
        const QKeyCombination key = open->shortcut()[0];
        QWidget *at = QApplication::focusWidget() && QApplication::focusWidget()->window() == f ? QApplication::focusWidget() : f;
        pressKey(at, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
        if (!f->isVisible() || state(f) == fresh) QSKIP("no entry opens here on this data");
        // Typed into the entry as far as its boxes take it.
        if (QWidget *w = QApplication::focusWidget(); w && w->window() == f)
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly()) typeText(edit, QStringLiteral("1"));

        switch (Road(road)) {
        case Road::CloseBox: closeBy(f, CloseRoad::CloseBox); break;
        case Road::AltF4: closeBy(f, CloseRoad::AltF4); break;
        case Road::F10:
            if (!actionWithKey(f, Qt::Key_F10)) QSKIP("no F10 here");
            closeBy(f, CloseRoad::F10);
            break;
        case Road::Esc: {
            QWidget *w = QApplication::focusWidget() && QApplication::focusWidget()->window() == f ? QApplication::focusWidget() : f;
            pressKey(w, Qt::Key_Escape);
            break;
        }
        }
        QCoreApplication::processEvents();
        if (f->isVisible()) {
            // Esc is no close here: whatever it did, the close box ends the entry.
            QCOMPARE(Road(road), Road::Esc);
            closeBy(f, CloseRoad::CloseBox);
        }
        QVERIFY(!f->isVisible());
        QVERIFY2(storedData() == before, "a close wrote");
        QVERIFY2(shownAfresh(f), "the form is not shown again");
        const QStringList again = state(f);
        QVERIFY2(again == fresh, qPrintable(QStringLiteral("not as a fresh showing: was %1; now %2")
                                                .arg(differences(fresh, again).join(' '), differences(again, fresh).join(' '))));
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestEntryRoads)
#include "tst_entryroads.moc"
