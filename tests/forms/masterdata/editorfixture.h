#pragma once
// What the master-data editors' form tests share: the fresh clinic database, the
// form shown anew, keys sent where the focus is, text typed into a box, and a
// look at the database.

#include "toolbarcheck.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/actiontable.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <memory>

template <class Form>
class EditorFixture {
protected:
    std::unique_ptr<FormTestDatabase> base;
    Form *f = nullptr;

    static QVariant scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql); }
    // A key pressed on the form's focused control (on the form when none has it).
    void key(int k) {
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k);
    }
    void type(QLineEdit *box, const QString &text) {
        box->clear();
        focusOn(box);
        typeText(box, text);
    }
    bool reshow() {
        f->hide();
        return showActive(f);
    }
    // One column of every row of a list, as text.
    static QStringList column(const DataSet *set, const QString &name) {
        QStringList out;
        for (int r = 0; r < set->recordCount(); ++r) out << set->value(r, name).toString();
        return out;
    }
    // Every button of the toolbar that is not hidden for good is shown wholly
    // inside the form at its size (none pushed into the overflow menu).
    bool toolbarFits() const { return ::toolbarFits(f, f->ActionList1->toolbar()); }
    bool enabled(const char *button) const { return f->ActionList1->button(button)->isEnabled(); }
};
