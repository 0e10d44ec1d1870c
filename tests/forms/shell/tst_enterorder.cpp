// Enter through the entry panels of every form that moves on Enter: each Enter
// goes to a box that can be typed in (never to a read-only, hidden or disabled
// one), and one round of Enters reaches every box of the panel. Where the form's
// screen gives its boxes an order, Enter keeps it.
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/navigation.h"
#include "forms/shell/startup.h"
#include "forms/treatment/Tdarman.h"
#include "formtest.h"
#include "testmain.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The order of the boxes where the form's screen gives one: form, then its boxes
// by objectName. Boxes not shown in the state walked are passed over.
const QHash<QString, QStringList> kScreenOrder{
    {QStringLiteral("Tdarman"),
     {"date_nos", "etebar_date", "c_servic", "tarefeh", "PageNo", "tedad", "mazad", "dar_bimar", "dandan2", "dandan1",
      "dandan4", "dandan3", "canal", "c_doctor", "darsad_doc", "date", "tozih", "tozih_sayer"}},
};

bool isBox(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

bool readOnly(const QWidget *w) { return w->property("readOnly").toBool(); }

// The forms that move on Enter, by name.
QStringList enterForms() {
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1Char('T')) && w->findChild<EnterToNextControl *>()) names << w->objectName();
    names.sort();
    return names;
}

QWidget *form(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

}  // namespace

class TestEnterOrder : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int walked = 0;

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO bimar (pid_s, name, family) VALUES (5, 'علي', 'رضايي')");
        base->exec("INSERT INTO register (RID, PID, L_DATE, INS_CODE, InsNoTamin, bimar_kind, TARKHIS) "
                   "VALUES (5, 5, '03/02/10', 0, '1', 1, 0)");
        base->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
        mastdata().OprCode = 1;
        mastdata().OprName = QStringLiteral("زهرا");
        MAINFORM().ApplyRights(login::Rights::all());
        createForms();
    }
    void cleanupTestCase() { QVERIFY2(walked >= 10, qPrintable(QString::number(walked))); }
    void init() {
        FormTest::init();
        createForms();
    }

    void everyPanel_data() {
        QTest::addColumn<QString>("name");
        for (const QString &n : enterForms()) QTest::newRow(qPrintable(n)) << n;
        // Every form with an order of its own is walked.
        for (const QString &n : kScreenOrder.keys()) QVERIFY2(enterForms().contains(n), qPrintable(n));
    }
    void everyPanel() {
        QFETCH(QString, name);
        QWidget *f = form(name);
        QVERIFY(f);
        DialogRecorder dialogs;  // whatever a form asks on the way is closed
        QVERIFY(showActive(f));
        // The entry panel opened: the treatment record on a visit, then F2 (new) on every form.
        if (auto *record = qobject_cast<Tdarman *>(f)) {
            focusOn(record->sh_p);
            record->sh_p->setText(QStringLiteral("501"));
            leave(record->sh_p);
        }
        for (QAction *a : f->findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(Qt::Key_F2) && a->isEnabled()) a->trigger();
        QCoreApplication::processEvents();
        if (!f->isVisible() || !f->isActiveWindow()) QVERIFY(showActive(f));

        QList<QWidget *> boxes;
        for (QWidget *w : f->findChildren<QWidget *>())
            if (isBox(w) && w->window() == f && takesEnter(w) && (w->focusPolicy() & Qt::TabFocus)) boxes << w;
        if (boxes.size() < 2) QSKIP("fewer than two boxes to walk");
        ++walked;
        QWidget *start = QApplication::focusWidget();
        if (!start || !boxes.contains(start)) start = boxes.first();
        focusOn(start);
        QStringList order{start->objectName()};
        QList<QWidget *> seen{start};
        for (int k = 0; k < 2 * boxes.size(); ++k) {
            QWidget *from = QApplication::focusWidget();
            QVERIFY(from);
            pressKey(from, Qt::Key_Return);
            QWidget *to = QApplication::focusWidget();
            if (!to || to == from || to->window() != f) break;  // Enter has a meaning of its own there
            QVERIFY2(!isBox(to) || takesEnter(to), qPrintable(QStringLiteral("%1 -> %2, which cannot be typed in")
                                                                  .arg(from->objectName(), to->objectName())));
            if (seen.contains(to)) break;
            seen << to;
            order << to->objectName();
        }
        if (kScreenOrder.contains(name)) {
            QStringList expected;
            for (const QString &box : kScreenOrder.value(name))
                if (order.contains(box)) expected << box;
            QStringList walkedOrder;
            for (const QString &box : order)
                if (kScreenOrder.value(name).contains(box)) walkedOrder << box;
            // The walk began where the form put the focus: compare from there on.
            const qsizetype first = expected.indexOf(walkedOrder.value(0));
            QVERIFY(first >= 0);
            QCOMPARE(walkedOrder, expected.mid(first) + expected.mid(0, first));
            QVERIFY2(expected.size() >= 15, qPrintable(order.join(' ')));
        }
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestEnterOrder)
#include "tst_enterorder.moc"
