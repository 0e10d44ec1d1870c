#pragma once
// The pictures of a visit: the picture files chosen by the user, stored with the
// visit number, browsed, added and deleted; and a memo page that is not stored.

#include "core/treatment/visitfiles.h"
#include "forms/shell/deferreddialog.h"

#include <QDialog>
#include <functional>

class ActionTable;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

class TTasavir : public QDialog {
    Q_OBJECT
public:
    explicit TTasavir(QWidget *parent = nullptr);

    qint64 Rid = 0;  // the visit whose pictures are shown; set before showing

    QTabWidget *PageControl1;
    QPlainTextEdit *Memo1;
    QLabel *Image1;  // the picture, stretched
    QLabel *Position;  // "2 / 5"
    QToolButton *prior, *next;
    ActionTable *ActionList1;
    DeferredDialog<QFileDialog> OpenPictureDialog1;  // the picture to add

    QList<pictures::Picture> Pictures;  // the visit's pictures, oldest first
    int Current = -1;                   // the picture shown; -1 none

    void FormShow();
    void showCurrent();  // the picture Current names, or the placeholder, and its place
    void newClick();
    void deleteClick();
    void ToolButton5Click();
    void exitClick();
    void moveTo(int index);

    // The placeholder picture: "1.jpg" beside the program, else the program's own drawing.
    static QPixmap placeholder();
    bool showsPlaceholder() const { return m_placeholder; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPicture(const QByteArray &bytes);
    void showPlaceholder();
    bool m_placeholder = true;
};

TTasavir &Tasavir();
