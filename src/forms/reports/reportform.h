#pragma once
// The base of every report form: a filter panel, a toolbar, result grids with total
// boxes, and print layouts. A report form derives from it, builds its controls with
// the helpers below and declares them; the base then keeps the shared rules:
//
//   - Keys: the toolbar is an ActionTable (actions()); as a rule F2 runs, F7 prints,
//     F10 closes (addCloseAction()). Esc does nothing (the application's rule,
//     forms/shell/escape.h).
//   - Moves: Enter or Down in a filter box goes to the next box of setFilterOrder(),
//     Up to the one before (a MaskEdit, a code box, a radio button alike).
//   - Reset on show: the date, time and code boxes made or declared here are emptied,
//     the total boxes set to "0", the date basis set to the treatment date and the
//     focus put on the first box of the filter order; FormShow() may add to it.
//   - Window: takeWindow() checks the dates and times (messages in Terrore, the focus
//     on the box at fault) and gives the reports::Window to build the condition from.
//   - Totals: setTotal(box, set, column) shows reports::columnTotal.
//   - Printing: preview() fills the page head (reports::fillPageHead) and shows the
//     print preview.
//
//   class Trep_x : public ReportForm {
//       Trep_x() : ReportForm("Trep_x", "گزارش ...") {
//           az_date = dateBox("az_date", ReportDateCheck::Full, true);
//           ta_date = dateBox("ta_date", ReportDateCheck::Full, false);
//           setFilterOrder({az_date, ta_date, c_doctor});
//           actions()->add({.name = "but_runClick", .button = "but_run", .caption = "F2 اجرا", .key = Qt::Key_F2,
//                           .handler = [this] { but_runClick(); }});
//       }
//   };

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/print/rows.h"
#include "core/reports/filter.h"
#include "core/reports/totals.h"
#include "forms/reports/reportwidgets.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

class ActionTable;
class DataSet;
class MaskEdit;
class QLabel;
class QLineEdit;

class ReportForm : public QDialog {
    Q_OBJECT
public:
    ReportForm(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    ActionTable *actions() const { return m_actions; }

    // The reset run each time the form is shown (see above); subclasses add to it.
    virtual void FormShow();

protected:
    // Controls made and registered for the reset on show.
    MaskEdit *dateBox(const QString &name, ReportDateCheck check, bool start);
    MaskEdit *timeBox(const QString &name);
    QLineEdit *codeBox(const QString &name);        // emptied on show
    QLineEdit *nameBox(const QString &name);        // read-only
    QLineEdit *totalBox(const QString &name);       // read-only, "0" on show
    QLabel *headerLabel(const QString &name, const QString &text, bool bold = false);  // centred
    DateBasis *dateBasis(const QString &treatmentName, const QString &recordName);
    void resetOnShow(QLineEdit *box);               // another box to empty on show

    // The toolbar's "F10    خروج" (But_close, F10): runs beforeClose, if given, then closes.
    void addCloseAction(std::function<void()> beforeClose = {});

    // Enter/Down and Up move along these, in this order.
    void setFilterOrder(const QList<QWidget *> &order);

    // The window of the four boxes (times may be null), or none after its message.
    std::optional<reports::Window> takeWindow(MaskEdit *from, MaskEdit *to, MaskEdit *fromTime = nullptr,
                                              MaskEdit *toTime = nullptr);
    // Both dates given, else "اطلاعات ورودي شما ناقص مي باشند" (the two-date reports).
    bool takeDates(MaskEdit *from, MaskEdit *to);

    void setTotal(QLineEdit *box, const DataSet &set, const QString &column);

    // Fills the page head with the dates as typed and today, and previews. With a
    // titlePrefix the clinic's name in the title follows it; a title replaces it.
    void preview(print::Layout &layout, const print::RowSource &rows, const QString &from, const QString &to,
                 const QString &titlePrefix = QString(), const QString &title = QString());

public:
    // The last document previewed (for tests).
    const std::optional<print::Document> &lastDocument() const { return m_last; }

protected:

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ActionTable *m_actions;
    QList<QLineEdit *> m_cleared;
    QList<MaskEdit *> m_masks;
    QList<QLineEdit *> m_totals;
    QList<DateBasis *> m_bases;
    QList<QWidget *> m_order;
    std::optional<print::Document> m_last;
};
