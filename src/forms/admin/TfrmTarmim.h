#pragma once
// The list of the insurers that count as social security, asked once by the
// structure repair: insurers picked from the lookup dialog, names shown and codes
// kept in a hidden list at the same positions.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <optional>

class TfrmTarmim : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTarmim(QWidget *parent = nullptr);

    QListWidget *lstNames;
    QListWidget *lstCodes;  // hidden
    QPushButton *btnFind, *btnDel, *btnTarmim, *btnCancel;
    QLabel *lblWait;

    void FormShow();
    void btnFindClick();
    void btnDelClick();
    void btnTarmimClick();
    void btnCancelClick();

    // Shows the form modally: the picked codes, or none when it was cancelled.
    std::optional<QStringList> Ask();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_confirmed = false;
};

TfrmTarmim &frmTarmim();
