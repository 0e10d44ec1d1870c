#pragma once
// A dialog a form owns, made the first time it is used. Making a file dialog reads its
// folder and the style's icons, and the forms that own one are made at start-up; so
// those forms hold it here and make it only when the user first asks for it.
//
//   DeferredDialog<QFileDialog> SaveDialog1;
//   SaveDialog1.setMaker([this] { return new QFileDialog(this); });   // in the constructor
//   modal::exec(*SaveDialog1);                                         // made here, once

#include <QFileDialog>
#include <functional>

template <typename Dialog>
class DeferredDialog {
public:
    // make builds the dialog with its owner as parent; the owner deletes it.
    void setMaker(std::function<Dialog *()> make) { m_make = std::move(make); }
    Dialog &operator*() { return made(); }
    Dialog *operator->() { return &made(); }

private:
    Dialog &made() {
        if (!m_dialog) m_dialog = m_make();
        return *m_dialog;
    }

    std::function<Dialog *()> m_make;
    Dialog *m_dialog = nullptr;
};

// A file dialog of owner named name, drawn by Qt itself (so that it speaks Persian and
// the tests can drive it), with its accept and file modes and any further options.
inline QFileDialog *ownFileDialog(QWidget *owner, const char *name, QFileDialog::AcceptMode accept,
                                  QFileDialog::FileMode mode, QFileDialog::Options options = {}) {
    auto *d = new QFileDialog(owner);
    d->setObjectName(QLatin1String(name));
    d->setAcceptMode(accept);
    d->setFileMode(mode);
    d->setOptions(options | QFileDialog::DontUseNativeDialog);
    return d;
}
