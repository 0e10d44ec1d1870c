// The money of a treatment event does not depend on the road to its save. Every box
// of the record's entry panel and every save control of its action table are taken
// from the form itself; a table of services (fixed; not fixed with a tariff typed
// over; with an insurer's exception; under an open-ended coverage period; with an
// insurer's fixed amount) times the count, the surplus and the page is saved by each
// save key with the focus in each box (the box typed last and not left), by each save
// button, and after Tab, as a new entry, an edit that changes nothing, an edit to
// other values, and re-pricing. Every money column of every event is what the values
// typed give, worked out by hand for each service.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/masterdata/repricing.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "formtest.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/maskedit.h"
#include "forms/treatment/Tdarman.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

namespace {

// A service as the table prices it: its visit (and so its insurer), its own tariff
// and surplus, the tariff typed over (empty: the service's), and one unit's shares
// worked out by hand: the insurer's, and the patient's (with the service's surplus);
// and the patient's share of a unit that re-pricing gives, from the service's tariff
// and the surplus of the insurer's exception alone (none here).
struct Kind {
    const char *name;
    const char *service;
    qint64 rid2;
    qint64 tariff, surplus;
    const char *typedTariff;
    qint64 insurerUnit, patientUnit;
    qint64 repricedPatientUnit;
};
const Kind kKinds[] = {
    // 150 at insurer 7's 70 %: 105, and 45 + 10; re-priced 45.
    {"fixed", "101", 501, 150, 10, "", 105, 55, 45},
    // The insurer's 70 % of the service's 200; the patient pays the 250 typed;
    // re-priced from the service's 200: 60.
    {"not fixed, typed over", "720", 501, 200, 0, "250", 140, 250, 60},
    // Insurer 7's exception: 90 % of 1000.
    {"the insurer's exception", "730", 501, 1000, 0, "", 900, 100, 100},
    // Insurer 8's 60 % of a period from 03/06/15 to 99/12/30: 90, and 60 + 10; re-priced 60.
    {"an open-ended period", "101", 601, 150, 10, "", 90, 70, 60},
    // Insurer 7's exception pays 90 outright; the patient 400 less 70 %.
    {"the insurer's fixed amount", "102", 501, 400, 0, "", 90, 120, 120},
};

// What is typed: the count and the surplus (empty: left as the form shows them), the page.
struct Values {
    const Kind *kind;
    QString count, surplus, page;
    QString text() const {
        return QStringLiteral("%1, count %2, surplus %3, page %4")
            .arg(QLatin1String(kind->name), count.isEmpty() ? "as shown" : count, surplus.isEmpty() ? "as shown" : surplus, page);
    }
};

// A save: a key with the focus in a box, a button, or a key after Tab.
struct Road {
    enum Kind { KeyInBox, Button, KeyAfterTab } kind;
    QLineEdit *box = nullptr;  // KeyInBox: where the focus is
    QKeySequence key;
    QToolButton *button = nullptr;
    QString text() const {
        switch (kind) {
        case KeyInBox: return key.toString() + " in " + box->objectName();
        case Button: return "button " + button->objectName();
        case KeyAfterTab: return key.toString() + " after Tab";
        }
        return {};
    }
};

}  // namespace

class TestMoneyRoads : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    Tdarman *f = nullptr;
    QString today8;  // the treatment date of every entry

    static QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db::scalar(mastdata().Dent, sql, p); }

    void load(qint64 rid2) {
        if (f->VisitNo == rid2 && !f->sh_p->isReadOnly()) return;
        f->sh_p->clear();
        focusOn(f->sh_p);
        typeText(f->sh_p, QString::number(rid2));
        leave(f->sh_p);
    }
    // The box typed over as the user types (all of it selected first), not left.
    static void typeInto(QLineEdit *box, const QString &text) {
        focusOn(box);
        box->selectAll();
        typeText(box, text);
    }
    // The entry's values typed, the box of the road last. In an edit every value is
    // typed (a value "as shown" is the service's own); a service typed resets the
    // tariff and surplus boxes, so it is typed last only when they stay as shown.
    bool typeValues(const Values &v, QLineEdit *last, bool edit) {
        const Kind &k = *v.kind;
        QList<std::pair<QLineEdit *, QString>> typed;
        const bool ownPrice = QString(k.typedTariff).isEmpty() && v.surplus.isEmpty();
        const bool serviceLast = last == f->c_servic && ownPrice && !edit;
        if (!serviceLast) typed << std::pair{f->c_servic, QString(k.service)};
        if (!QString(k.typedTariff).isEmpty()) typed << std::pair{f->tarefeh, QString(k.typedTariff)};
        else if (edit && !f->tarefeh->isReadOnly()) typed << std::pair{f->tarefeh, QString::number(k.tariff)};
        typed << std::pair{f->PageNo, v.page};
        if (!v.count.isEmpty() || edit) typed << std::pair{f->tedad, v.count.isEmpty() ? "1" : v.count};
        if (!v.surplus.isEmpty() || edit) typed << std::pair{f->mazad, v.surplus.isEmpty() ? QString::number(k.surplus) : v.surplus};
        typed << std::pair{f->c_doctor, QString("7")};
        if (serviceLast) typed << std::pair{f->c_servic, QString(k.service)};
        if (last != f->c_servic)
            std::stable_partition(typed.begin(), typed.end(), [&](const auto &t) { return t.first != last; });
        for (const auto &[box, text] : typed) typeInto(box, text);
        focusOn(last);
        return QApplication::focusWidget() == last;
    }
    // Saves by the road; true when the record said it saved.
    bool save(const Road &r, QString *said) {
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::accept(), DialogRecorder::accept()});
        QWidget *at = QApplication::focusWidget();
        if (r.kind == Road::Button) {
            r.button->click();
        } else {
            if (r.kind == Road::KeyAfterTab) at = leave(at);
            pressKey(at, r.key[0].key(), r.key[0].keyboardModifiers());
        }
        *said = dialogs.names().join(',') + ": " + dialogs.last().text;
        return dialogs.names() == QStringList{"Tok"} && !f->entryOpen();
    }
    // The money columns of an event: Snum/Tarefeh/Mazad/Sahmins/Sahmp/dar_bimar/Shift/list_ins.
    static QString stored(qint64 row) {
        QSqlQuery q = db::exec(mastdata().Dent,
                               "SELECT Snum, Tarefeh, Mazad, Sahmins, Sahmp, dar_bimar, Shift, list_ins FROM d_Events "
                               "WHERE row = :r",
                               {{"r", row}});
        if (!q.next()) return "none";
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) values << QString::number(q.value(i).toDouble());
        return values.join('/');
    }
    // The same columns as the values typed give them: the shares of a unit times the
    // count, and the patient's share with the surplus box as what is received.
    static QString computed(const Values &v) {
        const Kind &k = *v.kind;
        const qint64 count = v.count.isEmpty() ? 1 : v.count.toLongLong();
        const qint64 surplus = v.surplus.isEmpty() ? k.surplus : v.surplus.toLongLong();
        const qint64 tariff = QString(k.typedTariff).isEmpty() ? k.tariff : QString(k.typedTariff).toLongLong();
        const qint64 patient = k.patientUnit * count;
        return QStringList{QString::number(count), QString::number(tariff), QString::number(surplus),
                           QString::number(k.insurerUnit * count), QString::number(patient),
                           QString::number(patient + surplus), QString::number(patient), "1"}
            .join('/');
    }
    // The same columns after re-pricing: the service's tariff and the shares of the
    // master data times the count; the rest as the entry stored it.
    static QString repriced(const Values &v) {
        const Kind &k = *v.kind;
        QStringList columns = computed(v).split('/');
        const qint64 count = v.count.isEmpty() ? 1 : v.count.toLongLong();
        columns[1] = QString::number(k.tariff);
        columns[4] = QString::number(k.repricedPatientUnit * count);
        return columns.join('/');
    }
    // F4 on the event's row of the grid.
    bool openEdit(qint64 row) {
        for (int i = 0; i < f->Events->recordCount(); ++i)
            if (f->Events->value(i, "row").toLongLong() == row) f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(i, 0));
        if (f->Events->field("row").toLongLong() != row) return false;
        DialogRecorder dialogs;
        pressKey(f->DBGrid1, Qt::Key_F4);
        return f->entryOpen() && f->EntryMode == "edit" && dialogs.count() == 0;
    }

    // The roads the form offers: its entry panel's boxes, its save keys and buttons.
    QList<Road> roads() {
        QList<QLineEdit *> boxes;
        for (QLineEdit *b : f->Panel2->findChildren<QLineEdit *>())
            if (b->isVisibleTo(f) && b->isEnabled() && b->focusPolicy() != Qt::NoFocus) boxes << b;
        QList<QKeySequence> keys;
        for (QAction *a : f->actions())
            if (exitChecksScope(a) && !a->shortcut().isEmpty()) keys << a->shortcut();
        QList<QToolButton *> buttons;
        for (QToolButton *b : f->findChildren<QToolButton *>())
            if (exitChecksScope(b)) buttons << b;
        QList<Road> out;
        for (const QKeySequence &k : keys) {
            for (QLineEdit *b : boxes) out << Road{Road::KeyInBox, b, k, nullptr};
            out << Road{Road::KeyAfterTab, nullptr, k, nullptr};
        }
        for (QToolButton *b : buttons) out << Road{Road::Button, nullptr, {}, b};
        return out;
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        for (const char *sql : {
                 "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (7, 'ايران', 1), (8, 'دانا', 1)",
                 "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (7, '00/01/01', '49/01/01', 70), "
                 "(8, '03/06/15', '99/12/30', 60)",
                 "INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES "
                 "(101, 'ترميم', 150, 10, 57, 1, 1), (720, 'پروتز', 200, 0, 57, 0, 1), "
                 "(730, 'ايمپلنت', 1000, 0, 57, 1, 1), (102, 'جرمگيري', 400, 0, 57, 1, 1)",
                 "INSERT INTO raftar (BIMEHCODE, SERCODE, darsad, SAZMAN) VALUES (7, 730, 90, NULL), (7, 102, NULL, 90)",
                 "INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (7, 'دكتر احمدي', 30, 5, 1)",
                 "INSERT INTO bimar (pid_s, name, family, Father) VALUES (5, 'علي', 'رضايي', 'حسن'), (6, 'مريم', 'كريمي', 'رضا')",
                 "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, InsNoTamin, bimar_kind, TARKHIS) VALUES "
                 "(5, 5, '03/02/10', '03/02/10', 7, '111', 1, 0), (6, 6, '03/02/10', '03/02/10', 8, '222', 1, 0)",
                 "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10'), (6, 601, 6, '03/02/10')"})
            base->exec(sql);
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا";
    }
    void init() {
        FormTest::init();
        base->exec("UPDATE d_tanzimat SET bimeh = 1");
        mastdata().LoadSettings();
        today8 = ToShamsiDate8(mastdata().ServerDate());
        f = &darman();
        f->hide();
        QVERIFY(showActive(f));
    }

    void moneyByAnyRoad() {
        // The boxes as an entry shows them.
        load(501);
        pressKey(f->sh_p, Qt::Key_F2);
        QVERIFY(f->entryOpen());
        const QList<Road> all = roads();
        qInfo("%d roads", int(all.size()));
        pressKey(f->date_nos, Qt::Key_F5);
        QVERIFY(!f->entryOpen());
        // The form must offer a save key, a save button and boxes to save from.
        QVERIFY2(std::any_of(all.begin(), all.end(), [](const Road &r) { return r.kind == Road::Button; }), "no save button");
        QVERIFY2(std::any_of(all.begin(), all.end(), [](const Road &r) { return r.kind == Road::KeyInBox; }), "no save key");
        QList<Values> table;
        for (const Kind &k : kKinds)
            for (const char *count : {"", "3"})
                for (const char *surplus : {"", "25"})
                    for (const char *page : {"1", "12"}) table << Values{&k, count, surplus, page};
        QHash<qint64, Values> saved;
        const qsizetype steps = qMax(all.size(), table.size());
        for (qsizetype i = 0; i < steps; ++i) {
            const Road &road = all[i % all.size()];
            const Values &v = table[i % table.size()];
            // The edit's values: the same service, the others varied.
            Values other = v;
            other.count = v.count == "3" ? "2" : "3";
            other.surplus = v.surplus.isEmpty() ? "5" : "";
            other.page = v.page == "1" ? "7" : "1";
            const QString where = road.text() + " | " + v.text();
            QLineEdit *last = road.kind == Road::KeyInBox ? road.box : f->c_doctor;
            load(v.kind->rid2);
            QString said;

            // A new entry (the notice of the insured events of the day accepted).
            {
                DialogRecorder notice;
                notice.script({DialogRecorder::accept()});
                pressKey(f->sh_p, Qt::Key_F2);
            }
            QVERIFY2(f->entryOpen(), qPrintable(where));
            QVERIFY2(typeValues(v, last, false), qPrintable("cannot take the focus: " + where));
            QVERIFY2(save(road, &said), qPrintable("new entry not saved, " + said + ": " + where));
            const qint64 row = scalar("SELECT MAX(row) FROM d_Events").toLongLong();
            QCOMPARE(stored(row) + " new " + where, computed(v) + " new " + where);

            // An edit that changes nothing.
            QVERIFY2(openEdit(row), qPrintable(where));
            focusOn(last);
            QVERIFY2(QApplication::focusWidget() == last, qPrintable("cannot take the focus: " + where));
            QVERIFY2(save(road, &said), qPrintable("unchanged edit not saved, " + said + ": " + where));
            QCOMPARE(stored(row) + " unchanged " + where, computed(v) + " unchanged " + where);

            // An edit to other values, and back.
            for (const Values *to : {static_cast<const Values *>(&other), &v}) {
                QVERIFY2(openEdit(row), qPrintable(where));
                QVERIFY2(typeValues(*to, last, true), qPrintable("cannot take the focus: " + where));
                QVERIFY2(save(road, &said), qPrintable("edit not saved, " + said + ": " + where));
                QCOMPARE(stored(row) + " edit " + where, computed(*to) + " edit " + where);
            }
            saved.insert(row, v);
        }

        // Re-pricing with nothing changed in the master data gives every event the
        // amounts the master data gives, whatever it holds by then.
        base->exec("UPDATE d_Events SET Tarefeh = 1, Sahmins = 1, Sahmp = 1");
        for (qint64 insurer : {7, 8}) repricing::reprice(mastdata().Dent, insurer, std::nullopt, today8, today8);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            QCOMPARE(stored(it.key()) + " re-priced " + it.value().text(), repriced(it.value()) + " re-priced " + it.value().text());
    }
};

CLINIC_TEST_MAIN(TestMoneyRoads)
#include "tst_moneyroads.moc"
