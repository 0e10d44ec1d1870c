#pragma once
// The exceptions of an insurer and a service: the services and the insurers side
// by side, each searched by typing on its grid; clicking a cell shows the
// exception of the current pair in five boxes, the save writes it; the printed
// list of exceptions with its filter. Reads and writes are in core/masterdata/insurers.

#include "core/print/document.h"
#include "core/masterdata/insurers.h"
#include "forms/masterdata/mastereditor.h"

#include <optional>

class CodePair;

class TRaftar : public MasterEditor {
    Q_OBJECT
public:
    explicit TRaftar(QWidget *parent = nullptr);

    DataSet *QService, *Qbimeh;
    QTableView *DBGrid2, *DBGrid1;  // services, insurers
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QPushButton *BitBtn1, *BUT_PRINT, *BitBtn2;
    QLineEdit *Az_code, *Ta_code, *c_bimeh, *n_bimeh;

    // The hidden search texts typed on the two grids.
    QString serviceName, serviceCode, insurerName, insurerCode;
    // The last printed list (for the preview and for tests).
    std::optional<print::Document> lastPrint;

    void FormShow();
    void show_rec();
    void BitBtn1Click();
    void BUT_PRINTClick();
    void BitBtn2Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool gridKey(int sheet, QKeyEvent *key) override;

private:
    void openServices(const QString &text, bool byCode);
    void openInsurers(const QString &text, bool byCode);
    QList<QLineEdit *> boxes() const { return {Edit1, Edit2, Edit3, Edit4, Edit5}; }
    exceptions::Exception typed() const;  // the boxes as the save reads them
    edited::Loaded<exceptions::Exception> m_loaded;  // the pair's exception as it was shown, with its row
    edited::Stored storedPair() const;  // the pair's row as stored
};

TRaftar &Raftar();
