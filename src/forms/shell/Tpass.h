#pragma once
// The login form, the program's main window: checks an operator's code and
// password, records the operator, applies the rights and shows the main form;
// when the main form closes it waits for the next operator. On a database with
// no user yet it first asks for the clinic's first manager.
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

class Tpass : public QWidget {
    Q_OBJECT
public:
    explicit Tpass(QWidget *parent = nullptr);

    QLineEdit *Edit1;  // operator code: digits only
    QLineEdit *Edit2;  // password, shown as "*"
    QPushButton *BitBtn1;  // confirm
    QPushButton *BitBtn2;  // cancel (also Escape)
    QListWidget *lstTaminCode;  // hidden: insurer codes that count as social security
    // The items of lstTaminCode, read from ts_s when the form shows; the forms test
    // an insurer against this list rather than asking the database at each key.
    QStringList taminCodes() const;

    // How cancelling ends the program; tests put something harmless here.
    std::function<void()> quit;

    // The longest password the user editors let one set.
    static constexpr int kPasswordLength = 50;

    void FormShow();
    void Edit2Exit();
    void BitBtn1Click();
    void BitBtn2Click();

    bool loggedIn() const { return m_flag == 1; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Check { Accepted, Refused, Failed };
    // Checks code and password against the users; accepted: the operator is
    // recorded in the data module and the rights are applied.
    Check checkLogin(const QString &code, const QString &password);
    void showLoginMessage(const QString &line);
    void askFirstManager();

    quint8 m_flag = 0;
    QString m_name;
    QStringList m_failedCheck;  // code and password whose check last failed on the database
    QStringList m_acceptedCheck;  // code and password the password box's check last accepted
};

Tpass &pass();
