// Every form of the program over a clinic whose every stored text is as long as its
// column, run as a user runs it (the treatment record's visit loaded, every code box
// naming the rows' code, F2 pressed): the form's frame stays within a 1366x768 screen
// with its title bar and never grows, and every label it shows lies within it, its
// text within the label (a stored text drawn cut, whole in the label's tooltip). Run again over the same rows with every text a short word, the form keeps the
// size it had.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/screenfit.h"
#include "forms/shell/startup.h"
#include "forms/shell/storedtextlabel.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

namespace {

// A Persian text exactly width characters long.
QString textOfWidth(int width) {
    QString t;
    while (t.size() < width) t += wideText(60);
    return t.left(width);
}

// Every text column of every table, but a column of a unique index (its rows keep
// their keys), holds a text as long as the column (long) or a short word.
void setEveryText(const QSqlDatabase &d, bool long_) {
    for (const schema::Table &t : schema::tables()) {
        QStringList unique;
        for (const schema::Index &ix : t.indexes)
            if (ix.unique) unique += ix.columns;
        for (const schema::Column &c : t.columns) {
            if (c.kind != schema::Kind::Text && c.kind != schema::Kind::LongText) continue;
            if (unique.contains(c.name, Qt::CaseInsensitive)) continue;
            const int width = c.kind == schema::Kind::Text && c.width > 0 ? c.width : 250;
            const QString text = long_ ? textOfWidth(width) : QStringLiteral("علي").left(width);
            db::exec(d, QStringLiteral("UPDATE %1 SET %2 = :t").arg(t.name, c.name), {{QStringLiteral("t"), text}});
        }
    }
    mastdata().OprName = long_ ? textOfWidth(110) : QStringLiteral("علي");
}

// The first label shown on form that lies outside it, or whose text is wider than
// the label; empty when none.
QString labelBeyondItsForm(QWidget *form) {
    for (QLabel *l : form->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(form) || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText) continue;
        const QRect r(l->mapTo(form, QPoint(0, 0)), l->size());
        if (!form->rect().contains(r))
            return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 outside %7x%8")
                .arg(l->objectName(), l->text())
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                .arg(form->width()).arg(form->height());
        // A label of a stored text draws it cut within its width, whole in its tooltip.
        auto *stored = qobject_cast<StoredTextLabel *>(l);
        if (stored && stored->toolTip() != stored->text())
            return QStringLiteral("%1 \"%2\" has the tooltip \"%3\"").arg(l->objectName(), l->text(), l->toolTip());
        const QString shown = stored ? stored->shownText() : l->text();
        const int room = l->contentsRect().width() - 2 * l->margin();
        const int needed = l->fontMetrics().horizontalAdvance(shown);
        if (needed > room)
            return QStringLiteral("%1 \"%2\" needs %3 px in %4").arg(l->objectName(), shown).arg(needed).arg(room);
    }
    return {};
}

QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

}  // namespace

class TestStoredLabels : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int formsSeen = 0;

    // The form's size once laid out again after what it was given to show.
    static QSize laidOut(QWidget *f) {
        QCoreApplication::processEvents();
        if (f->layout()) f->layout()->activate();
        QCoreApplication::processEvents();
        return f->size();
    }

private slots:
    void initTestCase() {
        base = openWalkClinic();
        // The walk's admission is a dental patient's, as reception writes it, so that the
        // treatment record loads its visit and shows its header.
        db::exec(mastdata().Dent, QStringLiteral("UPDATE register SET bimar_kind = 1"));
    }
    void cleanupTestCase() {
        // Enough forms stayed on screen through both runs for the walk to mean something.
        QVERIFY2(formsSeen >= 30, qPrintable(QString::number(formsSeen)));
    }
    void init() {
        FormTest::init();
        createForms();
    }

    void everyForm_data() { addProgramFormRows(); }
    void everyForm() {
        QFETCH(QString, name);
        QWidget *f = programForm(name);
        QVERIFY(f);
        DialogRecorder dialogs;  // whatever a form asks on showing is closed
        setEveryText(mastdata().Dent, true);
        // The form's default size: the one it was given, else the one it takes on showing.
        const bool sized = f->testAttribute(Qt::WA_Resized);
        QSize size = f->size();
        f->show();
        QCoreApplication::processEvents();
        if (!sized) size = f->size();

        runForm(f);
        if (QTest::currentTestFailed()) return;
        if (!f->isVisible()) return;  // a form its run closed shows nothing more
        const QSize wide = laidOut(f);
        QVERIFY2(wide.width() <= screenfit::kClientArea.width() && wide.height() <= screenfit::kClientArea.height(),
                 qPrintable(QStringLiteral("frame of %1 with its title bar").arg(sizeText(wide))));
        QVERIFY2(wide.width() <= size.width() && wide.height() <= size.height(),
                 qPrintable(QStringLiteral("grew from %1 to %2").arg(sizeText(size), sizeText(wide))));
        const QString beyond = labelBeyondItsForm(f);
        QVERIFY2(beyond.isEmpty(), qPrintable(beyond));

        // The same form over rows whose texts are short.
        setEveryText(mastdata().Dent, false);
        runForm(f);
        if (QTest::currentTestFailed() || !f->isVisible()) return;
        const QSize narrow = laidOut(f);
        QVERIFY2(narrow == wide, qPrintable(QStringLiteral("%1 became %2 with short texts").arg(sizeText(wide), sizeText(narrow))));
        QVERIFY(labelBeyondItsForm(f).isEmpty());
        ++formsSeen;
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestStoredLabels)
#include "tst_storedlabels.moc"
