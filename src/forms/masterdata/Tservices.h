#pragma once
// The older services editor: the dentistry group in the upper grid, its services
// in the lower one, a panel for each. Its saves are the older ones of
// core/masterdata/services (codes within the group, the two extra tariffs on an edit).

#include "core/masterdata/services.h"
#include "forms/masterdata/mastereditor.h"

#include <optional>

class Tservices : public MasterEditor {
    Q_OBJECT
public:
    explicit Tservices(QWidget *parent = nullptr);

    DataSet *Tservice;  // the group list
    DataSet *Service;   // the services of the current group
    QTableView *DBGrid2, *DBGrid1;

    QFrame *P_group;
    QLineEdit *Edit1, *Edit9;
    QCheckBox *CheckBox1;

    QFrame *P_service;
    QLineEdit *Edit2, *Edit8, *Edit3, *edtHelpTypeID, *edtHelpType, *code_org, *name_org, *Edit4, *Edit5, *Edit6,
        *Edit7;
    QCheckBox *CheckBox2;

    void FormShow();
    void ToolButton1Click();  // new
    void ToolButton2Click();  // save
    void ToolButton3Click();  // edit
    void ToolButton4Click();  // cancel
    void ToolButton10Click() { reject(); }

    // The group the services list belongs to (0 without one).
    qint64 currentGroup() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void editRow() override { ToolButton3Click(); }
    void saveRow() override { ToolButton2Click(); }
    void cancelRow() override { ToolButton4Click(); }

private:
    void openServices();
    // The panels as the save reads them, and as the edit loaded them.
    services::Group typedGroup() const;
    services::OlderService typedService() const;
    edited::Loaded<services::Group> m_group;
    edited::Loaded<services::OlderService> m_service;
};

// Named with an underscore: services is the namespace of the services' logic.
Tservices &services_();
