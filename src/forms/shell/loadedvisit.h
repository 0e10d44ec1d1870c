#pragma once
// The visit a form loaded and shows in its header, kept apart from the text of its
// visit box, and the one rule every key that writes for the visit goes through:
//
//   - forWriting() gives the visit loaded when the box still names it;
//   - a different number typed since is loaded first (its header shown, or the
//     header emptied with the "no data" message when no visit has it) and nothing
//     is written on that key press: the user sees what the next press acts on;
//   - changed() tells the form to forget the rows it picked for the visit (an
//     event, a payment, a cheque, an order) whenever the visit changes or none is
//     shown.
//
//   m_visit = new LoadedVisit(sh_p, [this](const QString &typed) { return LoadPatient(typed); });
//   connect(m_visit, &LoadedVisit::changed, this, [this] { Sh_row->setText("0"); });
//   ...
//   const auto rid = m_visit->forWriting();
//   if (!rid) return;
//
// The form's loader calls loaded(rid) when it shows a visit and forget() when it
// empties its header. The guard is a child of the box, so a form's guards are found
// with findChildren<LoadedVisit *>().

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

class LoadedVisit : public QObject {
    Q_OBJECT
public:
    // load: loads the number as typed and shows it; false when nothing could be
    // shown (the form then shows no visit).
    using Loader = std::function<bool(const QString &typed)>;
    LoadedVisit(QLineEdit *box, Loader load);

    QLineEdit *box() const { return m_box; }
    qint64 rid() const { return m_rid; }
    bool isLoaded() const { return m_rid != 0; }

    // The form shows this visit (0: none).
    void loaded(qint64 rid);
    // The form shows no visit.
    void forget() { loaded(0); }

    // The number the box names, read by the form's own rule (by default the box's
    // digits); nullopt when it names none.
    std::function<std::optional<qint64>(const QString &text)> numberOf;
    std::optional<qint64> typed() const;
    // The box names the visit shown.
    bool typedIsLoaded() const;

    // The visit a key that writes acts on (see above); nullopt: write nothing.
    std::optional<qint64> forWriting();
    // The same for a key that opens another form on the visit, which may also open
    // on no visit: 0 when the box is empty.
    std::optional<qint64> forOpening();

signals:
    // Another visit, or none, is shown now.
    void changed(qint64 rid);

private:
    QLineEdit *m_box;
    Loader m_load;
    qint64 m_rid = 0;
};
