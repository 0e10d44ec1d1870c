#include "forms/shell/showing.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace showing {

namespace {

// The mark of a place given here rather than by the program itself.
constexpr const char *kPlacedHere = "showing_placedHere";

// Forgets the place given here when the window hides: Qt keeps a window's position
// only while it is marked as moved, and a window shown again without that mark is
// left to the window manager, which may put it anywhere (a screen's corner).
class ForgetPlaceOnHide : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Hide) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->isWindow() && w->property(kPlacedHere).toBool()) {
                w->setProperty(kPlacedHere, false);
                w->setAttribute(Qt::WA_Moved, false);
            }
        }
        return false;
    }
};

QObject *forgetPlaceOnHide() {
    static auto *filter = [] {
        auto *f = new ForgetPlaceOnHide(qApp);
        return f;
    }();
    return filter;
}

QList<QPointer<QWidget>> &declared() {
    static QList<QPointer<QWidget>> list;
    return list;
}

bool shownNow(const QWidget *w) { return w && w->isVisible() && !w->isMinimized(); }

// Whether w is modal itself or one of its windows (across windows, which
// QWidget::isAncestorOf does not cross).
bool within(const QWidget *w, const QWidget *modal) {
    for (; w; w = w->parentWidget())
        if (w == modal) return true;
    return false;
}

}  // namespace

QRect frameOf(const QWidget &window) {
    const QRect frame = window.frameGeometry(), own = window.geometry();
    return frame.contains(own) ? frame : own;
}

QWidget *owner(const QWidget *shown) {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == shown) modal = nullptr;
    QWidget *active = QApplication::activeWindow();
    if (active == shown) active = nullptr;
    if (shownNow(active) && (!modal || within(active, modal))) return active;
    if (shownNow(modal)) return modal;
    return nullptr;
}

QWidget *ownerOf(const QWidget &window) {
    if (QWidget *parent = window.parentWidget(); parent && shownNow(parent->window())) return parent->window();
    return owner(&window);
}

void placeOver(QWidget &window, QWidget *owner) {
    if (!window.isWindow() || window.isVisible()) return;
    // Placed by the program itself: left there.
    if (window.testAttribute(Qt::WA_Moved) && !window.property(kPlacedHere).toBool()) return;
    if (owner) owner = owner->window();
    if (owner == &window || !shownNow(owner)) owner = nullptr;
    // The size it will be shown in, as Qt settles it at the showing.
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
        window.setAttribute(Qt::WA_Resized, false);
    }
    QScreen *screen = owner ? owner->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect over = owner ? frameOf(*owner) : area;
    const QSize size = frameOf(window).size();
    QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    window.move(at);  // marks it moved: the showing keeps this place
    window.setProperty(kPlacedHere, true);
    window.installEventFilter(forgetPlaceOnHide());
    // The window manager keeps it in front of its owner.
    if (owner && !window.parentWidget()) {
        window.winId();
        if (QWindow *w = window.windowHandle()) w->setTransientParent(owner->windowHandle());
    }
}

void giveBackKeyboard(QWidget *owner) {
    if (!shownNow(owner)) return;
    QWidget *active = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    // Only a window the modal form in front does not block takes the keyboard.
    if (modal && !within(owner, modal)) return;
    // The window manager may hand the keyboard to the modal form, or Qt still name the
    // dialog just hidden.
    if (active != owner && (!shownNow(active) || active == modal)) owner->activateWindow();
}

void declareBeside(QWidget *form) {
    for (const QPointer<QWidget> &f : std::as_const(declared()))
        if (f == form) return;
    declared() << form;
}

QList<QWidget *> besideForms() {
    QList<QWidget *> out;
    for (const QPointer<QWidget> &f : std::as_const(declared()))
        if (f) out << f.data();
    return out;
}

void beside(QWidget &form) {
    declareBeside(&form);
    // A window of the modal form in front: that form's modality blocks every window
    // but its own.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !within(modal, &form) && form.parentWidget() != modal)
        form.setParent(modal, form.windowFlags() | Qt::Window);
    placeOver(form, ownerOf(form));
    form.show();
    form.raise();
    form.activateWindow();
}

}  // namespace showing
