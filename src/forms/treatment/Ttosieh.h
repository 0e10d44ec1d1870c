#pragma once
// The advice of a visit: the services the examining doctor advises, with count,
// teeth, canal length and a remark. Reception fills rid and SH_P and shows it.

#include "core/treatment/visitfiles.h"

#include <QDialog>
#include <array>

class ActionTable;
class CodePair;
class DataSet;
class EditedRow;
class MaskEdit;
class QFrame;
class QLineEdit;
class QTableView;

class Ttosieh : public QDialog {
    Q_OBJECT
public:
    explicit Ttosieh(QWidget *parent = nullptr);

    QString Mode;  // "new" or "edit"

    QLineEdit *SH_P, *rid;
    QTableView *DBGrid1;
    DataSet *Advice;  // the visit's rows of dent_v_tosieh, ordered by service
    EditedRow *Opened;  // the advice row an edit opened
    QFrame *Panel8;
    QLineEdit *c_servic, *n_servic, *tedad, *kanal, *c_tozih, *n_tozih;
    std::array<QLineEdit *, 4> dandan;
    MaskEdit *date;
    ActionTable *ActionList1;

    // Reads the advice of the visit in rid into the grid (reception calls it before showing).
    void OpenAdvice();

    void FormShow();
    void ResetAdviceEntry();
    void newClick();
    void virayeshClick();
    void saveClick();
    void delClick();
    void enserafClick();
    void b_closeClick();
    void showCurrentRow();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setBrowse();
    void setEntry();
    qint64 visit() const;
    advice::Advice typed() const;  // the entry as the save reads it
};

Ttosieh &tosieh();
