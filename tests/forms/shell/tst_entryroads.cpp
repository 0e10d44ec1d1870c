// Every form of the program with an entry mode (a toolbar action that opens a new
// entry or an edit, "جديد" or "ويرايش", by its key or its button), over a clinic
// whose every table holds a row of each of two marks (every code of a row its mark):
// the last row of the form's lists picked, an entry opened and the form closed by its
// close box, Alt+F4, F10 or Esc; shown again, the form is as a fresh showing leaves
// it (its buttons, grids and boxes in the browse state), and stays so when the user
// then moves its data (its filter run, its date boxes typed again and left, its visit
// box switched to the other mark's visit); nothing was written. And with an edit open on the picked
// row and the data moved under it, every delete of the form acts on that row or on
// none: no row of the other mark changes.
#include "core/admin/lookuptables.h"
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "closeroads.h"
#include "forms/admin/TF_data_main.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/treatment/Ttosieh.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/maskedit.h"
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
#include <QTableView>
#include <QToolButton>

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

// The two marks of the walk's rows: every number of a row is its mark.
const qint64 kMarks[] = {1050000, 1060000};

bool own(QWidget *form, const QWidget *w) { return !w->objectName().isEmpty() && w->window() == form; }

// The toolbar button that shows an action's caption, if any.
QToolButton *buttonOf(QWidget *form, QAction *a) {
    for (QToolButton *b : form->findChildren<QToolButton *>())
        if (own(form, b) && b->text() == a->text()) return b;
    return nullptr;
}

// The actions of a form whose caption holds one of words and that a user reaches:
// by a key or by a toolbar button.
QList<QAction *> actionsNamed(QWidget *form, const QStringList &words) {
    QList<QAction *> list;
    for (QAction *a : form->findChildren<QAction *>()) {
        if (a->objectName().isEmpty() || (a->shortcut().isEmpty() && !buttonOf(form, a))) continue;
        for (const QString &w : words)
            if (a->text().contains(w)) {
                list << a;
                break;
            }
    }
    return list;
}

// The actions of a form that open an entry: a new one or an edit.
QList<QAction *> openers(QWidget *form) {
    return actionsNamed(form, {QStringLiteral("جديد"), QStringLiteral("ويرايش")});
}
// The actions of a form that write or delete rows: its deletes and its saves.
QList<QAction *> writers(QWidget *form) {
    QList<QAction *> list = actionsNamed(form, {QStringLiteral("حذف")});
    for (ActionTable *table : form->findChildren<ActionTable *>())
        for (const QString &save : table->saves())
            if (QAction *a = table->action(save); a && !list.contains(a) && (!a->shortcut().isEmpty() || buttonOf(form, a)))
                list << a;
    return list;
}

QString actionLabel(QAction *a) {
    return a->shortcut().isEmpty() ? a->objectName() : a->shortcut().toString();
}

QWidget *focusIn(QWidget *form) {
    QWidget *w = QApplication::focusWidget();
    return w && w->window() == form ? w : form;
}

// Runs an action as the user does: its key, or a click on its button.
void runAction(QWidget *form, QAction *a) {
    if (!a->shortcut().isEmpty()) {
        const QKeyCombination key = a->shortcut()[0];
        pressKey(focusIn(form), key.key(), key.keyboardModifiers());
    } else if (QToolButton *b = buttonOf(form, a)) {
        b->click();
    }
    QCoreApplication::processEvents();
}

QAction *actionWithKey(QWidget *form, int key) {
    for (QAction *a : form->findChildren<QAction *>())
        if (a->shortcut() == QKeySequence(key)) return a;
    return nullptr;
}

// The lists of a form a user can click into.
QList<QAbstractItemView *> lists(QWidget *form) {
    QList<QAbstractItemView *> out;
    for (QAbstractItemView *g : form->findChildren<QAbstractItemView *>())
        if (own(form, g) && g->isVisibleTo(form) && g->isEnabled() && g->model() && g->model()->rowCount() > 0) out << g;
    return out;
}

// The mark a list's row shows, 0 when it shows none.
qint64 markOf(QAbstractItemView *g, int row) {
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        const QString v = g->model()->index(row, c).data().toString();
        for (qint64 m : kMarks)
            if (v == QString::number(m)) return m;
    }
    return 0;
}

// The last row of every list of the form clicked, as the user picks a row; the mark
// of the first list's row picked (0 when none).
qint64 pickLastRows(QWidget *form) {
    qint64 mark = 0;
    for (QAbstractItemView *g : lists(form)) {
        const int row = g->model()->rowCount() - 1;
        int column = 0;
        while (column < g->model()->columnCount() - 1 && qobject_cast<QTableView *>(g) &&
               static_cast<QTableView *>(g)->isColumnHidden(column))
            ++column;
        const QModelIndex cell = g->model()->index(row, column);
        g->setCurrentIndex(cell);
        emit g->clicked(cell);
        QCoreApplication::processEvents();
        if (!mark) mark = markOf(g, row);
        if (!form->isVisible()) break;
    }
    return mark;
}

// Why no entry opened: the opener showed dialogs (an entry in a dialog of its own,
// which the walk closes unanswered, or a refusal), or it shows no entry state.
QString noEntry(const DialogRecorder &dialogs) {
    return dialogs.count() ? QStringLiteral("no entry opens on the form itself; shown: ") + dialogs.names().join(' ')
                           : QStringLiteral("the opener shows no entry state here");
}

// The visit boxes of the form a user types into.
QList<QLineEdit *> visitBoxes(QWidget *form) {
    QList<QLineEdit *> out;
    for (LoadedVisit *visit : form->findChildren<LoadedVisit *>())
        if (QLineEdit *box = visit->box();
            box->window() == form && box->isVisibleTo(form) && box->isEnabled() && !box->isReadOnly())
            out << box;
    return out;
}

// The visit of mark typed into every visit box of the form and the box left, as the
// user loads a visit.
void loadVisit(QWidget *form, qint64 mark) {
    for (QLineEdit *box : visitBoxes(form)) {
        if (!form->isVisible()) return;
        focusOn(box);
        box->setText(QString::number(mark));
        leave(box);
    }
    QCoreApplication::processEvents();
}

// While a search runs, its dialog is answered as the user picks a row in it.
bool searching = false;

// The walk's answer to every dialog: while a search runs, the first mark typed into
// the box the search starts in and the list's first row taken with Enter; else "yes" when yes (the question's But_yes) or the dialog
// closed.
DialogRecorder::Answer answer(bool yes) {
    return [yes](QDialog &d) {
        if (searching) {
            // The file number typed where the search takes it, then its row taken.
            showActive(&d);
            if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()); box && box->window() == &d)
                typeText(box, QString::number(kMarks[0]));
            for (QAbstractItemView *g : d.findChildren<QAbstractItemView *>())
                if (g->isVisible() && g->model() && g->model()->rowCount() > 0) {
                    g->setCurrentIndex(g->model()->index(0, 0));
                    focusOn(g);
                    pressKey(g, Qt::Key_Return);
                    break;
                }
        } else if (yes) {
            for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
                if (b->objectName() == QLatin1String("But_yes")) {
                    b->click();
                    return d.result();
                }
        }
        if (d.isVisible()) d.reject();
        return d.result();
    };
}

// Every dialog of the test answered by the walk's answer.
void answerEvery(DialogRecorder &dialogs, bool yes) {
    for (int i = 0; i < 200; ++i) dialogs.script({answer(yes)});
}

// The form's searches run as the user picks a row in them. False when the form has
// no search.
bool pickThroughSearch(QWidget *form) {
    const QList<QAction *> searches = actionsNamed(form, {QStringLiteral("جستجو")});
    if (searches.isEmpty()) return false;
    for (QAction *search : searches) {
        searching = true;
        runAction(form, search);
        searching = false;
        if (!form->isVisible() || !showActive(form)) return false;
    }
    return true;
}

// Forms a caller opens on its own data, handed that data here as their callers hand
// it: the lookup editor a table (the first it edits), the advice a visit.
void handOver(QWidget *form) {
    if (auto *lookup = dynamic_cast<TF_data_main *>(form)) {
        lookup->OpenTable(admin::lookupTables().first().table);
    } else if (auto *advice = dynamic_cast<Ttosieh *>(form)) {
        advice->rid->setText(QString::number(kMarks[0]));
        advice->OpenAdvice();
    }
}

// Every date box of the form in view typed again (today) and left, as the user
// narrows a list to a day.
void retypeDates(QWidget *form) {
    const QString today = mastdata().ServerDate();
    for (MaskEdit *date : form->findChildren<MaskEdit *>()) {
        if (!form->isVisible()) return;
        if (!own(form, date) || !date->isVisibleTo(form) || !date->isEnabled() || date->isReadOnly() ||
            date->kind() == MaskEdit::Time)
            continue;
        focusOn(date);
        date->setText(date->kind() == MaskEdit::ShamsiDate10 ? today : today.right(8));
        leave(date);
    }
}

// The user moves the form's data as a list is read again: every date box typed
// again and left, the visit box given the visit of mark and left.
void moveData(QWidget *form, qint64 mark) {
    retypeDates(form);
    loadVisit(form, mark);
}

// The form's filters run as the user runs them: the filter opened (an action whose
// caption names it), its dates typed, applied with F1 and dropped with Esc, the keys
// its panel takes.
void runFilters(QWidget *form) {
    for (QAction *filter : actionsNamed(form, {QStringLiteral("آمار"), QStringLiteral("فيلتر")})) {
        if (!form->isVisible()) return;
        runAction(form, filter);
        retypeDates(form);
        for (int key : {Qt::Key_F1, Qt::Key_Escape})
            if (form->isVisible()) {
                pressKey(focusIn(form), key);
                QCoreApplication::processEvents();
            }
    }
}

// What the user meets on a form: which buttons, grids and boxes take input, which
// panels are in view.
QStringList state(QWidget *form) {
    QStringList s;
    // The form's own controls, not those of a dialog it made.
    auto own = [form](const QWidget *w) { return ::own(form, w); };
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (own(b)) s << b->objectName() + (b->isEnabled() ? "+" : "-");
    for (QAbstractItemView *g : form->findChildren<QAbstractItemView *>())
        if (own(g)) s << g->objectName() + (g->isEnabled() ? "+" : "-");
    for (QLineEdit *e : form->findChildren<QLineEdit *>())
        if (own(e) && e->isVisibleTo(form)) s << e->objectName() + (e->isEnabled() && !e->isReadOnly() ? "+" : "-");
    return s;
}

// Every stored row, per table, as its values.
QMap<QString, QStringList> storedRows() {
    QMap<QString, QStringList> tables;
    for (const schema::Table &t : schema::tables()) {
        QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM ") + t.name);
        QStringList &rows = tables[t.name];
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return tables;
}

QString storedData() {
    QStringList tables;
    const QMap<QString, QStringList> rows = storedRows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        QStringList sorted = it.value();
        sorted.sort();
        tables << it.key() + QLatin1Char(':') + sorted.join(QLatin1Char('\n'));
    }
    return tables.join(QLatin1Char('\n'));
}

// The rows written or deleted since was that hold the value mark.
QStringList changedRowsOf(const QMap<QString, QStringList> &was, const QMap<QString, QStringList> &now, qint64 mark) {
    const QString m = QString::number(mark);
    QStringList out;
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        const QStringList after = now.value(it.key());
        auto holds = [&m](const QString &row) { return row.split(QLatin1Char('|')).contains(m); };
        for (const QString &r : it.value())
            if (!after.contains(r) && holds(r)) out << it.key() + QStringLiteral(" gone: ") + r;
        for (const QString &r : after)
            if (!it.value().contains(r) && holds(r)) out << it.key() + QStringLiteral(" new: ") + r;
    }
    return out;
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

    QMap<QString, QList<QSqlRecord>> m_walkRows;  // every table's rows as the walk made them
    QMap<QString, QStringList> m_walkText;        // the same as storedRows() reads them

    void restoreTable(const QString &table) {
        const QSqlDatabase d = mastdata().Dent;
        db::exec(d, QStringLiteral("DELETE FROM ") + table);
        for (const QSqlRecord &r : m_walkRows.value(table)) {
            QStringList names, marks;
            QVariantMap values;
            for (int i = 0; i < r.count(); ++i) {
                names << r.fieldName(i);
                marks << QStringLiteral(":v%1").arg(i);
                values.insert(QStringLiteral("v%1").arg(i), r.value(i));
            }
            db::exec(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')),
                     values);
        }
    }

    static bool shownAfresh(QWidget *f) {
        f->hide();
        handOver(f);
        if (!showActive(f) || !fillForRun(f)) return false;
        loadVisit(f, kMarks[0]);
        return true;
    }

    // The form shown afresh, its last rows picked and the entry opened by opener as
    // the user opens it; false when no entry opens here.
    static bool entryOpened(QWidget *f, QAction *opener, QStringList *fresh, qint64 *picked) {
        if (!shownAfresh(f)) return false;
        *fresh = state(f);
        *picked = pickLastRows(f);
        if (!f->isVisible()) return false;
        const QStringList browse = state(f);
        runAction(f, opener);
        if (f->isVisible() && state(f) == browse && pickThroughSearch(f)) {
            *picked = kMarks[0];  // the file the search picked
            runAction(f, opener);
        }
        if (!f->isVisible() || state(f) == browse) return false;
        if (!*picked && !visitBoxes(f).isEmpty()) *picked = kMarks[0];  // the visit loaded
        // Typed into the entry as far as its boxes take it.
        if (QWidget *w = QApplication::focusWidget(); w && w->window() == f)
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly()) typeText(edit, QStringLiteral("1"));
        return true;
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        for (qint64 mark : kMarks) fillEveryTable(mastdata().Dent, mastdata().ServerDate(), mark, Fill::AsWritten);
        // Each mark's visit is of a patient of the clinic under treatment.
        base->exec(QStringLiteral("UPDATE register SET bimar_kind = 1, TARKHIS = 0"));
        for (const schema::Table &t : schema::tables()) {
            QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM ") + t.name);
            while (q.next()) m_walkRows[t.name] << q.record();
        }
        m_walkText = storedRows();
        mastdata().OprCode = kMarks[0];
        MAINFORM().ApplyRights(login::Rights::all());
        createForms();
    }
    void cleanupTestCase() { base.reset(); }
    void init() {
        FormTest::init();
        createForms();
    }
    // The walk's rows as they were, for the next form, whatever this one wrote.
    void cleanup() {
        const QMap<QString, QStringList> now = storedRows();
        for (auto it = m_walkText.cbegin(); it != m_walkText.cend(); ++it)
            if (now.value(it.key()) != it.value()) restoreTable(it.key());
    }

    void entryLeftByAnyRoadIsCancelled_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("road");
        for (QWidget *f : programForms())
            for (QAction *a : openers(f))
                for (Road r : {Road::CloseBox, Road::AltF4, Road::F10, Road::Esc})
                    QTest::addRow("%s %s %s", qPrintable(f->objectName()), qPrintable(actionLabel(a)), roadName(r))
                        << f->objectName() << a->objectName() << int(r);
    }
    void entryLeftByAnyRoadIsCancelled() {
        QFETCH(QString, form);
        QFETCH(QString, opener);
        QFETCH(int, road);
        QWidget *f = programForm(form);
        QVERIFY(f);
        QAction *open = f->findChild<QAction *>(opener);
        QVERIFY(open);
        DialogRecorder dialogs;
        answerEvery(dialogs, false);  // every question answered "no" (closed)
        const QString before = storedData();
        QStringList fresh;
        qint64 picked = 0;
        if (!entryOpened(f, open, &fresh, &picked)) QSKIP(qPrintable(noEntry(dialogs)));

        switch (Road(road)) {
        case Road::CloseBox: closeBy(f, CloseRoad::CloseBox); break;
        case Road::AltF4: closeBy(f, CloseRoad::AltF4); break;
        case Road::F10:
            if (!actionWithKey(f, Qt::Key_F10)) QSKIP("no F10 here");
            closeBy(f, CloseRoad::F10);
            break;
        case Road::Esc: pressKey(focusIn(f), Qt::Key_Escape); break;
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
        auto sameAsFresh = [&](const char *after) {
            const QStringList again = state(f);
            return again == fresh ? QString()
                                  : QStringLiteral("%1, not as a fresh showing: was %2; now %3")
                                        .arg(QLatin1String(after), differences(fresh, again).join(' '),
                                             differences(again, fresh).join(' '));
        };
        QString fault = sameAsFresh("shown again");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The user then filters the list, reads it again and switches the visit.
        runFilters(f);
        moveData(f, picked == kMarks[1] ? kMarks[0] : kMarks[1]);
        QVERIFY2(f->isVisible(), "moving the data closed the form");
        fault = sameAsFresh("its data moved");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(storedData() == before, "moving the data wrote");
        f->hide();
    }

    // An edit opened on the picked row, the data moved under it (the date boxes
    // typed again, the visit box left as it stands), then each delete or save of the
    // form, every question answered "yes": no row of the other mark is written or
    // deleted.
    void writeDuringAnEditActsOnThePickedRow_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("remover");
        for (QWidget *f : programForms())
            for (QAction *a : actionsNamed(f, {QStringLiteral("ويرايش")}))
                for (QAction *d : writers(f))
                    QTest::addRow("%s %s %s", qPrintable(f->objectName()), qPrintable(actionLabel(a)),
                                  qPrintable(actionLabel(d)))
                        << f->objectName() << a->objectName() << d->objectName();
    }
    void writeDuringAnEditActsOnThePickedRow() {
        QFETCH(QString, form);
        QFETCH(QString, opener);
        QFETCH(QString, remover);
        QWidget *f = programForm(form);
        QVERIFY(f);
        QAction *open = f->findChild<QAction *>(opener);
        QAction *del = f->findChild<QAction *>(remover);
        QVERIFY(open && del);
        // Every question answered "yes"; every notice closed.
        DialogRecorder dialogs;
        answerEvery(dialogs, true);
        QStringList fresh;
        qint64 picked = 0;
        if (!entryOpened(f, open, &fresh, &picked)) QSKIP(qPrintable(noEntry(dialogs)));
        if (!picked) QSKIP("the picked row shows no mark");
        const qint64 other = picked == kMarks[0] ? kMarks[1] : kMarks[0];
        const QMap<QString, QStringList> before = storedRows();
        moveData(f, picked);
        QVERIFY2(f->isVisible(), "moving the data closed the form");
        runAction(f, del);
        const QStringList wrong = changedRowsOf(before, storedRows(), other);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("a row not picked changed: ") + wrong.join(QLatin1String("; "))));
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestEntryRoads)
#include "tst_entryroads.moc"
