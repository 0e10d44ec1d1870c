#pragma once
// The common shape of the one-button notices: a coloured panel whose caption is
// the message and one default button that closes the dialog. Borderless, right to left.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class MessagePanel : public QDialog {
    Q_OBJECT
public:
    // The panel's caption, as callers set it before showing.
    QLabel *Panel1;
    QPushButton *But_ok;

    // Sets the panel's caption to text and shows the dialog modally.
    int Show(const QString &text);

protected:
    MessagePanel(const QString &name, const QString &designText, const QString &colour, QWidget *parent);
};
