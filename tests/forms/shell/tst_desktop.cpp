// The program's windows on a real display with a window manager (Xvfb and openbox,
// started by scripts/desktop-session), the main form shown modally as after a login:
// - every form shown without blocking (the main form's routes that are not modal,
//   every form declared so) comes up centred over the main form, in front of it,
//   with the keyboard, and takes keys while the main form stays up;
// - the support hub, shown again and again, comes up centred in front each time,
//   and the main form's panels are painted again after the hub or the laboratory
//   list closes;
// - error notices come up centred over the form that shows them;
// - every file dialog takes its name completer's list away with it, so the next
//   key reaches the form underneath; the claim merge's F4 acts at once after it.
// Every wait is on the window manager's answer, never on a time.
#include "../../core/claims/claimfixture.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimmerge.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/claims/Tdisket_koli.h"
#include "forms/admin/Tsuport.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/deferreddialog.h"
#include "forms/shell/modal.h"
#include "forms/shell/screenfit.h"
#include "forms/shell/showing.h"
#include "forms/shell/startup.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

constexpr int kWait = 30000;  // the longest wait for the window manager (a busy machine's), in ms
constexpr int kRounds = 4;    // showings of one window: a fault of some showings shows

// Runs step in the next event loop that runs: the one of a modal showing that the
// caller starts right after.
void next(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

// Closes every dialog still up, so that a failed step unwinds its showings.
void closeEverything() {
    if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) d->reject();
}

// Counts the key presses each window receives.
class KeyCounter : public QObject {
public:
    KeyCounter() { qApp->installEventFilter(this); }
    ~KeyCounter() override { qApp->removeEventFilter(this); }
    int at(const QWidget *window) const { return m_counts.value(window); }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::KeyPress)
            if (auto *w = qobject_cast<QWidget *>(o)) m_counts[w->window()] += 1;
        return false;
    }

private:
    QHash<const QWidget *, int> m_counts;
};

// The share of pixels of the screen over rect (global) that are as widget draws itself.
double shownShare(QWidget *widget, const QRect &global) {
    QScreen *screen = widget->screen();
    const QImage onScreen = screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(onScreen.size());
    if (onScreen.isNull() || onScreen.size() != drawn.size()) return 0;
    qint64 same = 0;
    for (int y = 0; y < onScreen.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(onScreen.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = 0; x < onScreen.width(); ++x)
            if (qAbs(qRed(a[x]) - qRed(b[x])) + qAbs(qGreen(a[x]) - qGreen(b[x])) + qAbs(qBlue(a[x]) - qBlue(b[x])) < 24) ++same;
    }
    return double(same) / double(qint64(onScreen.width()) * onScreen.height());
}

// Whether what the screen shows over window is window itself: nothing covers it.
bool inFront(QWidget *window) {
    const QRect g(window->mapToGlobal(QPoint(0, 0)), window->size());
    return shownShare(window, g.intersected(window->screen()->geometry())) > 0.9;
}

// Why window is not centred over owner (frames within a title bar's height of
// each other's centre), or nothing.
QString offCentre(QWidget *window, QWidget *owner) {
    const QRect w = showing::frameOf(*window), o = showing::frameOf(*owner);
    const QPoint d = w.center() - o.center();
    if (qAbs(d.x()) <= screenfit::kTitleBar && qAbs(d.y()) <= screenfit::kTitleBar) return {};
    return QStringLiteral("%1 at %2,%3 %4x%5, %6 at %7,%8 %9x%10")
        .arg(window->objectName())
        .arg(w.x())
        .arg(w.y())
        .arg(w.width())
        .arg(w.height())
        .arg(owner->objectName())
        .arg(o.x())
        .arg(o.y())
        .arg(o.width())
        .arg(o.height());
}

// The window is up, active (it has the keyboard), in front of everything and centred
// over owner; waits for the window manager.
void comesUpOver(QWidget *window, QWidget *owner, const QString &what) {
    QTRY_VERIFY2_WITH_TIMEOUT(window->isVisible() && QApplication::activeWindow() == window, qPrintable(what + ": not active"), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(offCentre(window, owner).isEmpty(), qPrintable(what + ": " + offCentre(window, owner)), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(inFront(window), qPrintable(what + ": covered"), kWait);
}

// The laboratory picture of the main form clicked, through the window system.
void clickLabPicture() {
    PicturePanel *picture = MAINFORM().Image8;
    const QPoint at = picture->mapTo(&MAINFORM(), picture->rect().center());
    QTest::mouseClick(MAINFORM().windowHandle(), Qt::LeftButton, {}, at);
}

// The main form's visible picture panels are on the screen as they draw themselves.
bool panelsPainted() {
    for (PicturePanel *p : MAINFORM().findChildren<PicturePanel *>()) {
        if (!p->isVisible()) continue;
        if (shownShare(p, QRect(p->mapToGlobal(QPoint(0, 0)), p->size())) <= 0.9) return false;
    }
    return true;
}

}  // namespace

class TestDesktop : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QTimer watchdog;

    static TMAINFORM &main() { return MAINFORM(); }

    // Runs steps inside the main form, shown modally as after a login (its notice
    // answered), and closes it after.
    void inMainForm(std::function<void()> steps) {
        {
            DialogRecorder notice;  // the cashier notice of FormShow
            main().FormShow();
        }
        next([steps] {
            const auto end = qScopeGuard([] {
                if (QTest::currentTestFailed()) closeEverything();
                MAINFORM().accept();
            });
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &MAINFORM(), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(panelsPainted(), kWait);
            steps();
        });
        modal::exec(main());
    }

    // Runs open (a key, a click, a call) and then step inside the modal showing that
    // open brings up, once that showing is up. When none comes, the test fails.
    static void inShowing(const std::function<void()> &open, std::function<void()> step) {
        QWidget *before = QApplication::activeModalWidget();
        auto ran = std::make_shared<bool>(false);
        auto *poll = new QTimer(qApp);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, before, ran, step = std::move(step)] {
            QWidget *now = QApplication::activeModalWidget();
            if (!now || now == before || !now->isVisible()) return;
            poll->stop();
            *ran = true;
            step();
            if (QTest::currentTestFailed()) closeEverything();
        });
        poll->start();
        open();
        if (!*ran) (void)QTest::qWaitFor([&] { return *ran; }, kWait);
        poll->stop();
        poll->deleteLater();
        if (!*ran) {
            auto name = [](QWidget *w) { return w ? w->objectName() : QStringLiteral("none"); };
            const QString state = QStringLiteral("nothing was shown; modal %1, active %2, popup %3")
                                      .arg(name(QApplication::activeModalWidget()), name(QApplication::activeWindow()),
                                           name(QApplication::activePopupWidget()));
            QTest::qFail(qPrintable(state), __FILE__, __LINE__);
        }
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display with a window manager: run through scripts/desktop-session");
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        base = std::make_unique<FormTestDatabase>();
        main().ApplyRights(login::Rights::all());
        // A showing that never ends unwinds, so that a fault fails instead of hanging.
        watchdog.setInterval(240000);
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] {
            qWarning("a showing did not end: closing every dialog");
            closeEverything();
        });
    }
    void init() {
        FormTest::init();
        createForms();
        watchdog.start();
    }
    void cleanup() {
        watchdog.stop();
        closeEverything();
    }

    // Every form shown without blocking: the main form's routes that are not modal,
    // and every form declared so (the progress panel among them), each over the
    // main form shown modally.
    void formsBesideTheMainForm() {
        // Each non-modal route leads to a form declared as shown without blocking.
        QStringList routed;
        for (const TMAINFORM::Route &r : TMAINFORM::routes())
            if (!r.modal && !r.target.isEmpty()) routed << r.entry;
        QVERIFY(!routed.isEmpty());
        QStringList declared;
        for (QWidget *f : showing::besideForms()) declared << f->objectName();
        QVERIFY2(declared.contains("Trep_moto") && declared.contains("TfrmPGBar"), qPrintable(declared.join(',')));
        KeyCounter keys;
        QStringList walked;
        inMainForm([&] {
            auto check = [&](QWidget *f, const QString &what) {
                comesUpOver(f, &main(), what);
                // Keys reach it through the window system while the main form is up.
                const int before = keys.at(f);
                QTest::keyClick(f->windowHandle(), Qt::Key_Shift);
                QTRY_VERIFY2_WITH_TIMEOUT(keys.at(f) > before, qPrintable(what + ": takes no key"), kWait);
                QVERIFY2(main().isVisible(), qPrintable(what));
                f->hide();
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &main(), kWait);
                walked << what;
            };
            for (const QString &entry : routed) {
                QWidget *before = QApplication::activeWindow();
                QVERIFY2(main().openEntry(entry), qPrintable(entry));
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() != before, kWait);
                QWidget *f = QApplication::activeWindow();
                QVERIFY2(showing::besideForms().contains(f), qPrintable(entry + " opened " + f->objectName()));
                check(f, entry);
                if (QTest::currentTestFailed()) return;
            }
            for (QWidget *f : showing::besideForms()) {
                showing::beside(*f);
                check(f, f->objectName());
                if (QTest::currentTestFailed()) return;
            }
        });
        QCOMPARE(walked.size(), routed.size() + showing::besideForms().size());
    }

    // The support hub, by Ctrl+P again and again, and the laboratory list by its
    // picture: each centred in front of the main form, whose panels are painted again
    // when it closes.
    void hubAndLabListOverTheMainForm() {
        inMainForm([&] {
            for (int round = 1; round <= kRounds; ++round) {
                const QString what = QStringLiteral("support hub, showing %1").arg(round);
                inShowing([] { QTest::keyClick(MAINFORM().windowHandle(), Qt::Key_P, Qt::ControlModifier); },
                          [&] {
                              comesUpOver(&suport(), &main(), what);
                              QTest::keyClick(suport().windowHandle(), Qt::Key_F10);
                          });
                if (QTest::currentTestFailed()) return;
                QVERIFY2(!suport().isVisible(), qPrintable(what));
                QTRY_VERIFY2_WITH_TIMEOUT(panelsPainted(), qPrintable(what + ": the main form's panels are blank"), kWait);
            }
            for (int round = 1; round <= kRounds; ++round) {
                const QString what = QStringLiteral("laboratory list, showing %1").arg(round);
                QWidget *lab = nullptr;
                inShowing(
                    clickLabPicture,
                    [&] {
                        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != &main(), kWait);
                        lab = QApplication::activeModalWidget();
                        QCOMPARE(lab->objectName(), QString("TMAIN_LAB"));
                        comesUpOver(lab, &main(), what);
                        static_cast<QDialog *>(lab)->reject();
                    });
                if (QTest::currentTestFailed()) return;
                QVERIFY2(lab && !lab->isVisible(), qPrintable(what));
                QTRY_VERIFY2_WITH_TIMEOUT(panelsPainted(), qPrintable(what + ": the main form's panels are blank"), kWait);
            }
        });
    }

    // The laboratory list opened from the main form by its picture takes the keyboard
    // as it comes up: a visit number typed goes to its visit box, and F10 closes it,
    // both sent where the window system sends keys, with no click on the list.
    void labListTakesTheKeyboard() {
        inMainForm([&] {
            QWidget *lab = nullptr;
            inShowing(
                clickLabPicture,
                [&] {
                    lab = QApplication::activeModalWidget();
                    QCOMPARE(lab->objectName(), QString("TMAIN_LAB"));
                    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == lab->windowHandle(), kWait);
                    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_1);
                    QCOMPARE(MAIN_LAB().sh_p->text(), QString("1"));
                    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F10);
                    QTRY_VERIFY2_WITH_TIMEOUT(!lab->isVisible(), "F10 did not close the laboratory list", kWait);
                });
            QVERIFY(lab && !lab->isVisible());
        });
    }

    // Error notices over the form that shows them, a modal form's and one shown
    // beside the main form, several times each.
    void noticesOverTheirForm_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("a code of no row") << "N_doctorkarkerd" << "Tdoctorkarkerd" << "c_doctor" << "987"
                                          << "اين كد موجود نمي باشد.";
        QTest::newRow("a wrong claim date") << "N_r_bimeh" << "Tr_bimeh" << "MaskEdit1" << "031399"
                                            << "تاريخ اشتباه وارد شده است";
        QTest::newRow("a wrong report date beside") << "N_bedehkar" << "Trep_moto" << "az_date" << "031399"
                                                    << "تاريخ وارد شده نادرست مي باشد";
    }
    void noticesOverTheirForm() {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QStringList seen;
        inMainForm([&] {
            for (int round = 1; round <= kRounds; ++round) {
                const QString what = QStringLiteral("%1, notice %2").arg(form).arg(round);
                // The notice the box gives, answered in its own showing.
                auto onNotice = [&](QWidget *f) {
                    QWidget *edit = control(f, box);
                    edit->setFocus(Qt::MouseFocusReason);
                    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), kWait);
                    if (auto *line = qobject_cast<QLineEdit *>(edit)) line->selectAll();
                    typeText(edit, typed);
                    inShowing([&] { QTest::keyClick(f->windowHandle(), Qt::Key_Tab); }, [&, f] {
                        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() && QApplication::activeModalWidget() != f &&
                                                     QApplication::activeModalWidget() != &main(),
                                                 kWait);
                        auto *notice = static_cast<QDialog *>(QApplication::activeModalWidget());
                        seen << ShownDialog(DialogRecorder::describe(*notice)).text;
                        comesUpOver(notice, f, what);
                        notice->accept();
                    });
                    // The keyboard is back in the form.
                    QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == f,
                                              qPrintable(what + ": active " + (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString("none"))), kWait);
                };
                QWidget *f = programForm(form);
                QVERIFY(f);
                if (showing::besideForms().contains(f)) {
                    QVERIFY(main().openEntry(entry));
                    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == f, kWait);
                    onNotice(f);
                    f->hide();
                } else {
                    inShowing([&] { QVERIFY(main().openEntry(entry)); },
                              [&] {
                                  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == f, kWait);
                                  onNotice(f);
                                  static_cast<QDialog *>(f)->reject();
                              });
                }
                if (QTest::currentTestFailed()) return;
            }
        });
        QCOMPARE(seen.size(), kRounds);
        for (const QString &s : seen) QCOMPARE(s, message);
    }

    // Every file dialog of the program, the start of a name typed into it and Enter
    // pressed before its folder is read: once the folder is read, no list of names
    // is up, and the next key reaches the form underneath.
    void fileDialogsLeaveNoCompleter() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QList<QFileDialog *> dialogs;
        for (DeferredDialogBase *d : DeferredDialogBase::all())
            if (auto *f = qobject_cast<QFileDialog *>(&d->dialog())) dialogs << f;
        QVERIFY(dialogs.size() >= 4);
        KeyCounter keys;
        int round = 0;
        inMainForm([&] {
            for (QFileDialog *d : dialogs) {
                const QString what = d->parentWidget()->objectName() + QLatin1Char('.') + d->objectName();
                const QString folder = dir.filePath(QStringLiteral("f%1").arg(++round));
                QVERIFY(typeAndEnter(d, folder, what));
                if (QTest::currentTestFailed()) return;
                QVERIFY2(!QApplication::activePopupWidget(), qPrintable(what + ": a list of names is left up"));
                const int before = keys.at(&main());
                QTest::keyClick(main().windowHandle(), Qt::Key_Shift);
                QTRY_VERIFY2_WITH_TIMEOUT(keys.at(&main()) > before, qPrintable(what + ": the next key is lost"), kWait);
            }
        });
    }

    // The claim merge: a claim file added by the start of its name typed and Enter,
    // then F4 acts at once: the merged list's preview comes up in front.
    void claimMergeTakesF4AfterItsFileDialog() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        addClaimClinic(mastdata().Dent);
        const QString folder = dir.filePath(QStringLiteral("claims"));
        QVERIFY(QDir().mkpath(folder));
        claims::Selection claim;
        claim.insurers = {"7"};
        claim.fromDate = "03/05/01";
        claim.toDate = "03/05/31";
        claim.taminCodes = {"7"};
        claims::writeClaimFile(mastdata().Dent, claim, folder + QStringLiteral("/den"));
        const QString mainFile = dir.filePath(QStringLiteral("main.txt"));
        claims::Merge::createMainFile(mainFile);
        disket_koli().merge.start(mainFile);
        TfrmDisket_Koli_2 &merge = frmDisket_Koli_2();
        QFileDialog &open = *merge.OpenDialog1;
        QStringList answered;
        QString afterF4;
        inMainForm([&] {
            inShowing([&] { modal::exec(merge); },
                      [&] {
                          QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &merge, kWait);
                          // Anything adding the file had to say is answered (and fails the test).
                          QTimer answer;
                          answer.setInterval(50);
                          connect(&answer, &QTimer::timeout, [&] {
                              QWidget *m = QApplication::activeModalWidget();
                              if (!m || m == &merge || m == &open || !m->isVisible()) return;
                              answered << DialogRecorder::describe(*static_cast<QDialog *>(m)).text;
                              static_cast<QDialog *>(m)->reject();
                          });
                          answer.start();
                          QVERIFY(typeAndEnter(&open, folder, QStringLiteral("merge"),
                                               [&] { QTest::keyClick(merge.windowHandle(), Qt::Key_F3); }));
                          answer.stop();
                          QCOMPARE(answered, QStringList{});
                          QCOMPARE(merge.ListBox1->count(), 1);
                          inShowing([&] { QTest::keyClick(merge.windowHandle(), Qt::Key_F4); },
                                    [&] {
                                        afterF4 = QApplication::activeModalWidget()->objectName();
                                        static_cast<QDialog *>(QApplication::activeModalWidget())->reject();
                                    });
                          if (merge.isVisible()) merge.reject();
                      });
        });
        QCOMPARE(afterF4, QString("PrintPreview"));
    }

private:
    // Shows dialog (by show, or modal::exec when none is given) on a folder it has
    // not read, with files "den1.txt", "den2.txt" (and "den" for a dialog that opens
    // a file; files already there are kept), types the folder and "den" into its name box and presses Enter before
    // the folder is read; waits until the dialog has read the folder.
    bool typeAndEnter(QFileDialog *d, const QString &folder, const QString &what, std::function<void()> show = {}) {
        bool done = false;
        [&] {
            QVERIFY(QDir().mkpath(folder));
            QStringList names{"den1.txt", "den2.txt"};
            if (d->acceptMode() == QFileDialog::AcceptOpen) names << "den";
            for (const QString &n : names) {
                QFile file(folder + QLatin1Char('/') + n);
                if (!file.exists()) QVERIFY(file.open(QIODevice::WriteOnly));
            }
            auto *model = d->findChild<QFileSystemModel *>();
            QVERIFY(model);
            QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            if (!show) show = [d] { modal::exec(*d); };
            inShowing(show, [&] {
                QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == d, qPrintable(what), kWait);
                auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setFocus();
                name->clear();
                // Typed and Enter at once: the folder is read after.
                QTest::keyClicks(name, folder + QStringLiteral("/den"));
                QTest::keyClick(name, Qt::Key_Return);
                QVERIFY2(!d->isVisible(), qPrintable(what + ": Enter did not close the dialog"));
            });
            if (QTest::currentTestFailed()) return;
            QTRY_VERIFY2_WITH_TIMEOUT(std::any_of(loaded.cbegin(), loaded.cend(),
                                                  [&](const QList<QVariant> &a) {
                                                      return QFileInfo(a.value(0).toString()).canonicalFilePath() == canonical;
                                                  }),
                                      qPrintable(what + ": the folder is never read"), kWait);
            QCoreApplication::processEvents();
            done = true;
        }();
        return done;
    }
};

CLINIC_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
