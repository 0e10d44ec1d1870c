#pragma once
// The support hub: a board of buttons to the master-data editors, the settings,
// the lookup tables' editor, the operators and the database backup. A button whose
// right the operator lacks does nothing; the backup button shows only with M12.

#include "core/shell/login.h"
#include "forms/shell/deferreddialog.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QPushButton>

class ActionTable;
class QFileDialog;

class Tsuport : public QDialog {
    Q_OBJECT
public:
    explicit Tsuport(QWidget *parent = nullptr);

    // A button's caption grows to this size (points, bold) under the mouse; each
    // button keeps this room (pixels) on either side of it even then.
    static constexpr double kHoverPoints = 11;
    static constexpr int kCaptionRoom = 12;

    // Buttons by objectName (the lookup buttons are "lookup_<table>").
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    QPushButton *but_backup;
    QPushButton *but_letter;  // never shown
    QMenu *PopupMenu1;        // on the discount-sources button
    DeferredDialog<QFileDialog> SaveDialog1;
    ActionTable *ActionList1;

    // Opens the generic editor on a table of the lookup list.
    void OpenLookup(const QString &table);
    void BackupClick();
    void applyRights(const login::Rights &rights);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *addButton(const QString &name, const QString &caption);
    // Another palette for the picture, after each form opened from here closes.
    void recolour();

    QHash<QString, QPushButton *> m_buttons;
    QImage m_picture;
};

Tsuport &suport();
