#pragma once
// The first start of a new clinic: with no user who may log in, the login form
// asks once for the first manager's code, name and password (typed twice) and
// creates the operator and the user with every right.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfirstStart : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 340;  // the text above the boxes, and so the dialog
    explicit TfirstStart(QWidget *parent = nullptr);

    QLineEdit *Edit_code;
    QLineEdit *Edit_name;
    QLineEdit *Edit_pass;
    QLineEdit *Edit_pass2;
    QPushButton *BitBtn1;  // confirm: checks, creates, closes
    QPushButton *BitBtn2;  // cancel

    bool created() const { return m_created; }
    int code() const { return m_code; }

    static const QString kIncomplete;
    static const QString kMismatch;
    static const QString kHasManager;  // another workstation made the first manager

public slots:
    void accept() override;

private:
    bool m_created = false;
    int m_code = 0;
};
