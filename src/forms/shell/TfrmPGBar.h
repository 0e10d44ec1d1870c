#pragma once
// The progress panel, shown without blocking while long work runs: the caller
// shows it (showing::beside), sets pgBar (0 to 100) as the work goes on and closes it at the end.

#include <QDialog>
#include <QLabel>
#include <QProgressBar>

class TfrmPGBar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPGBar(QWidget *parent = nullptr);

    QProgressBar *pgBar;
    QProgressBar *Animate1;  // the running "busy" strip
    QLabel *Label1;

    // pgBar := position, and the panel is repainted while the caller keeps working.
    void SetPosition(int position);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

TfrmPGBar &frmPGBar();
