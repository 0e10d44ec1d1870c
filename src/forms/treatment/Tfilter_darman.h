#pragma once
// The filter of the treatment record's events grid: a range of treatment dates and,
// optionally, one doctor, one service and given teeth, on the visit of the record.

#include <QDialog>
#include <QHash>
#include <QList>
#include <array>

class CodePair;
class MaskEdit;
class QLineEdit;
class QPushButton;

class Tfilter_darman : public QDialog {
    Q_OBJECT
public:
    explicit Tfilter_darman(QWidget *parent = nullptr);

    MaskEdit *az_date, *ta_date;
    QLineEdit *c_servic, *n_servic, *c_doctor, *n_doctor;
    std::array<QLineEdit *, 4> dandan;
    QPushButton *ok, *cancel;

    int FilterVisitNo = 0;  // the visit the form was last shown for

    void FormShow();
    void okClick();
    void cancelClick();

    static const QString kIncompleteRange;  // "محدوده تاريخي ثبت ناقص مي باشد"

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> m_downs;           // boxes whose Down moves as Enter does
    QHash<QWidget *, QWidget *> m_ups;  // where Up goes from each box
};

Tfilter_darman &filter_darman();
