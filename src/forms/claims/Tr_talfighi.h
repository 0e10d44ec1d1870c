#pragma once
// The combined insurance report: per organisation group of the services and doctor,
// for one insurer or all, one doctor or all, and a period of prescription dates.

#include "forms/claims/claimreportform.h"

#include <optional>

class Tr_talfighi : public ClaimReportForm {
    Q_OBJECT
public:
    explicit Tr_talfighi(QWidget *parent = nullptr);

    QLineEdit *bimeh_c, *bimeh_n;

    void BitBtn1Click() override;
    void bimeh_cChange();  // typing: the insurer's name, or none
    bool bimeh_cExit();    // leaving: unknown or inactive codes refused

    static const QString kAllInsurers;    // "همه بيمه ها"
    static const QString kUnknownInsurer;  // "اين كد بيمه موجود نمي باشد"
    static const QString kInactiveInsurer;  // ". اين بيمه در حال حاضر فعال نيست"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<qint64> insurerCode() const;  // none when organs_m.CODE cannot hold the typed code
};

Tr_talfighi &r_talfighi();
