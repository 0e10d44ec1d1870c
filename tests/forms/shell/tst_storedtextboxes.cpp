// Every box of the program that shows a stored text, found by running each form as a
// user runs it over a clinic whose every text column holds a text as long as the
// column holds, each beginning with a mark of its own: a box whose text is a stored
// text or its beginning shows that column. Each such box shows the text whole, and a
// box that would hold less names its column (fitToColumn), so that the walk of the
// typed boxes (tst_typedboxes) types into it and opens it on a stored text. On both
// databases.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Text columns whose stored text a form shows in parts by design, with the reason;
// they keep the row's value as the forms write it.
const QHash<QString, QString> &splitColumns() {
    static const QHash<QString, QString> all = {
        {"register.InsNoTamin", "an insurance number: its national code, number, booklet and page in boxes of their own"},
        {"register.INS_NO", "an insurance number: shown in the parts of the insurance-number frame"},
        {"d_Events.InsNoTamin", "an insurance number: the treatment record shows its first 18 characters and its page"},
    };
    return all;
}

// A mark of three letters per column, at the start of its text.
QString markOf(int n) {
    static const QString letters = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقكگلمنوهي");
    const auto at = [](int i) { return letters.at(i % letters.size()); };
    return QString(at(n / (32 * 32))) + at(n / 32) + at(n);
}

// A text of exactly width characters beginning with mark, with no blank at either end.
QString markedText(const QString &mark, int width) {
    QString t = mark + QLatin1Char(' ');
    while (t.size() < width) t += QStringLiteral("عبدالرحمن محمدحسيني نژاد ");
    t.truncate(width);
    if (t.endsWith(QLatin1Char(' '))) t[t.size() - 1] = u'ن';
    return t;
}

struct Stored {
    QString column;  // table.column
    QString text;
};

}  // namespace

class TestStoredTextBoxes : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QList<Stored> stored;  // every marked text of the clinic
    int found = 0;         // boxes seen showing a stored text, over all forms
    QStringList faults;    // of the form being run

    // The stored text a box's text is, or is the beginning of.
    const Stored *storedAs(const QString &text) const {
        if (text.size() < 3) return nullptr;
        for (const Stored &s : stored)
            if (s.text.startsWith(text)) return &s;
        return nullptr;
    }

    // Every box of window that shows a stored text, looked at after step.
    void census(QWidget *window, const QString &form, const QString &step) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            QString text;
            if (auto *line = qobject_cast<QLineEdit *>(w)) text = line->text();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) text = memo->toPlainText();
            else continue;
            const Stored *s = storedAs(text);
            if (!s) continue;
            ++found;
            if (text == s->text) continue;
            QStringList names = w->property(kFilledColumns).toStringList();
            bool named = false;
            for (const QString &n : names) named = named || n.compare(s->column, Qt::CaseInsensitive) == 0;
            const QString fault = QStringLiteral("%1/%2 (%3, after %4) shows %5 of the %6 characters of %7%8")
                                      .arg(form, w->objectName(), window->objectName(), step)
                                      .arg(text.size())
                                      .arg(s->text.size())
                                      .arg(s->column, named ? QString() : QStringLiteral(", and names no such column"));
            if (!faults.contains(fault)) faults << fault;
        }
    }

private slots:
    // Every text column of a fixed width (dates and times aside) given its marked text,
    // in every row: the rows a key saved as well, so that the next key (an edit) opens
    // a marked row whichever it opens.
    void markEveryText() {
        QHash<QString, QStringList> sets;
        QVariantMap values;
        for (const Stored &s : stored) {
            const QString mark = QStringLiteral("v%1").arg(values.size());
            sets[s.column.section('.', 0, 0)] << s.column.section('.', 1) + QStringLiteral(" = :") + mark;
            values.insert(mark, s.text);
        }
        for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
            QVariantMap used;
            for (const QString &set : it.value()) used.insert(set.section(':', 1), values.value(set.section(':', 1)));
            db::exec(mastdata().Dent, QStringLiteral("UPDATE %1 SET %2").arg(it.key(), it.value().join(',')), used);
        }
    }

    void initTestCase() {
        base = openWalkClinic();
        base->exec("UPDATE register SET bimar_kind = 1");  // a patient of the clinic, whose visit the forms load
        int n = 0;
        for (const schema::Table &t : schema::tables()) {
            for (const schema::Column &c : t.columns) {
                const QString column = t.name + QLatin1Char('.') + c.name;
                if (c.kind != schema::Kind::Text || c.width < 4 || splitColumns().contains(column)) continue;
                const QString text = markedText(markOf(n++), c.width);
                try {
                    db::exec(mastdata().Dent, QStringLiteral("UPDATE %1 SET %2 = :t").arg(t.name, c.name), {{"t", text}});
                    stored.append({column, text});
                } catch (const std::exception &) {
                    // a column the database keeps itself
                }
            }
        }
        QVERIFY(stored.size() > 100);
    }
    void cleanupTestCase() {
        // Enough boxes were seen for the census to mean something.
        QVERIFY2(found > 100, qPrintable(QString::number(found)));
    }
    void init() {
        FormTest::init();
        createForms();
        faults.clear();
    }

    // The form run as a user runs it: each key in turn, then each of its buttons
    // clicked; every window a key or a button opens (the lookup editor over each of
    // its tables) looked at as it is shown and after each of its own keys.
    void everyBoxShowsItsStoredTextWhole_data() { addProgramFormRows(); }
    void everyBoxShowsItsStoredTextWhole() {
        QFETCH(QString, name);
        QWidget *f = programForm(name);
        QVERIFY(f);
        DialogRecorder dialogs;
        int depth = 0;
        dialogs.onShow = [&](QDialog &d) {
            if (depth > 0 || &d == f) return;
            ++depth;
            const QString opened = d.objectName();
            census(&d, name, QStringLiteral("showing"));
            pressEveryKey(&d, [&](const QString &step) {
                census(&d, name, opened + ' ' + step);
                markEveryText();
            });
            --depth;
        };
        f->show();
        QCoreApplication::processEvents();
        pressEveryKey(f, [&](const QString &step) {
            census(f, name, step);
            markEveryText();
        });
        for (QPushButton *b : f->findChildren<QPushButton *>()) {
            if (!b->isVisibleTo(f) || !b->isEnabled() || b->objectName().isEmpty()) continue;
            if (!f->isVisible()) f->show();
            b->click();
            QCoreApplication::processEvents();
            census(f, name, b->objectName());
        }
        f->hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

CLINIC_TEST_MAIN(TestStoredTextBoxes)
#include "tst_storedtextboxes.moc"
