#include "forms/shell/escape.h"
#include "forms/shell/platformbox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace {

const char *const kLetClose = "clinicEscapeCloses";

// The handler a form gave Esc; a child of the form, found by its name.
class EscapeHandler : public QObject {
public:
    EscapeHandler(QObject *form, std::function<void()> handler) : QObject(form), m_handler(std::move(handler)) {
        setObjectName(QStringLiteral("clinicEscapeHandler"));
    }
    // Through the guard, as every handler of the program runs.
    void run() const {
        if (m_handler) platform::guarded(m_handler);
    }

private:
    std::function<void()> m_handler;
};

// A dialog of Qt's own (a file, print, font or input dialog, a message box, or a
// class made from one of them): the class its chain of classes derives straight
// from QDialog is one of Qt's, named with Qt's prefix. The program's forms derive
// from QDialog itself.
bool qtsOwnDialog(const QDialog *dialog) {
    const QMetaObject *m = dialog->metaObject();
    while (m->superClass() && m->superClass() != &QDialog::staticMetaObject) m = m->superClass();
    return m != &QDialog::staticMetaObject && m->superClass() && m->className()[0] == 'Q';
}

// Sees every key press that a dialog receives itself, that is, one its focused
// control left unhandled and passed up to the form.
class EscapeRule : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        auto *form = qobject_cast<QDialog *>(watched);
        if (!form || qtsOwnDialog(form)) return false;
        if (auto *h = form->findChild<EscapeHandler *>(QStringLiteral("clinicEscapeHandler"), Qt::FindDirectChildrenOnly)) {
            h->run();
            return true;
        }
        return !form->property(kLetClose).toBool();
    }
};

void installRule() { escape::install(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installRule)

namespace escape {

void install() {
    static QPointer<EscapeRule> rule;
    if (rule || !QCoreApplication::instance()) return;
    rule = new EscapeRule;
    rule->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(rule);
}

void onEscape(QDialog *form, std::function<void()> handler) {
    install();
    delete form->findChild<EscapeHandler *>(QStringLiteral("clinicEscapeHandler"), Qt::FindDirectChildrenOnly);
    new EscapeHandler(form, std::move(handler));
}

void letClose(QDialog *form) {
    install();
    form->setProperty(kLetClose, true);
}

}  // namespace escape
