#pragma once
// A dialog a form owns, made the first time it is used. Making a file dialog reads its
// folder and the style's icons, and the forms that own one are made at start-up; so
// those forms hold it here and make it only when the user first asks for it.
//
//   DeferredDialog<QFileDialog> SaveDialog1;
//   SaveDialog1.setMaker([this] { return new QFileDialog(this); });   // in the constructor
//   modal::exec(*SaveDialog1);                                         // made here, once

#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <functional>

// What every DeferredDialog is, whatever its dialog's class: the list of them lets a
// check reach each dialog the program's forms hold, made or not yet made.
class DeferredDialogBase {
public:
    DeferredDialogBase() = default;
    DeferredDialogBase(const DeferredDialogBase &) = delete;
    DeferredDialogBase &operator=(const DeferredDialogBase &) = delete;
    virtual ~DeferredDialogBase() { enrolled().removeAll(this); }

    // The dialog, made now when it was not yet.
    virtual QDialog &dialog() = 0;
    // Every DeferredDialog that has its maker, in the order they were given one.
    static QList<DeferredDialogBase *> all() { return enrolled(); }

protected:
    void enrol() {
        if (!enrolled().contains(this)) enrolled() << this;
    }

private:
    // Never destroyed: a dialog kept in a static (the main form's backup dialog) may
    // leave the list after the list's own static would have gone at exit.
    static QList<DeferredDialogBase *> &enrolled() {
        static auto *list = new QList<DeferredDialogBase *>;
        return *list;
    }
};

template <typename Dialog>
class DeferredDialog : public DeferredDialogBase {
public:
    // make builds the dialog with its owner as parent; the owner deletes it.
    void setMaker(std::function<Dialog *()> make) {
        m_make = std::move(make);
        enrol();
    }
    Dialog &operator*() { return made(); }
    Dialog *operator->() { return &made(); }
    QDialog &dialog() override { return made(); }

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
// Every file dialog of the program is made here, because of the embedded database:
// it holds POSIX locks on its files, and closing any descriptor the program opened on
// one of them drops every lock the program holds on it, so that another workstation's
// reader finds itself the last user and removes the write-ahead log under the
// program. Qt's own file dialog opens each file of the folder it shows to find its
// type; this one
// - types files and picks their icons by name only (it never opens a file), and
// - starts in the user's documents or home folder, never in the working folder or the
//   database's folder, and
// - refuses a chosen file that is one of the database's own (dbfiles): it tells the
//   user so and stays open, and
// - takes its name completer's list away with it when it closes (a list left up
//   would take the next key of the form underneath).
QFileDialog *ownFileDialog(QWidget *owner, const char *name, QFileDialog::AcceptMode accept,
                           QFileDialog::FileMode mode, QFileDialog::Options options = {});

// Whether folder is the working folder or the folder of the embedded database's files.
bool fileDialogAvoids(const QString &folder);

// The folder a file dialog starts in: the first of the documents, home, desktop and
// root folders that exists and is neither the working folder nor the embedded
// database's folder.
QString fileDialogStartFolder();
