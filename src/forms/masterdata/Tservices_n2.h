#pragma once
// The services editor: service groups in the upper grid, the services of the
// current group in the lower one, a panel for each; the printed list of the
// dentistry services. Checks and writes are in core/masterdata/services.

#include "core/print/document.h"
#include "core/masterdata/services.h"
#include "forms/masterdata/mastereditor.h"

#include <QRadioButton>
#include <optional>

class CodePair;

class Tservices_n2 : public MasterEditor {
    Q_OBJECT
public:
    explicit Tservices_n2(QWidget *parent = nullptr);

    DataSet *Tservice;  // the groups
    DataSet *Service;   // the services of the current group
    QTableView *DBGrid2, *DBGrid1;
    QRadioButton *RadioButton1, *RadioButton2;  // "گروه سرويس", "سرويس "
    QLineEdit *Edit10;                          // the name search

    QFrame *P_group;
    QLineEdit *Edit1, *Edit13;
    QCheckBox *CheckBox1;

    QFrame *P_sevice;
    QLineEdit *Edit7, *Edit8, *Edit2, *Edit9, *Edit3, *edtHelpTypeID, *edtHelpType, *code_org, *name_org, *Edit4,
        *Edit5, *Edit6;
    QCheckBox *CheckBox3, *CheckBox4, *tfix, *mogry, *sarpaee, *CheckBox2;

    void FormShow();
    void ToolButton1Click();  // new
    void ToolButton2Click();  // save
    void ToolButton3Click();  // edit
    void ToolButton4Click();  // cancel
    void but_printClick();
    void ToolButton10Click() { reject(); }

    // The group the services list belongs to (0 without one).
    qint64 currentGroup() const;
    // The last printed list (for the preview and for tests).
    std::optional<print::Document> lastPrint;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void editRow() override { ToolButton3Click(); }
    void saveRow() override { ToolButton2Click(); }
    void cancelRow() override { ToolButton4Click(); }
    bool gridKey(int sheet, QKeyEvent *key) override;
    void listActivated(int sheet) override;

private:
    void TserviceAfterScroll();
    void showCodeBoxes(bool shown);
    // The panels as the save reads them, and as the edit loaded them.
    services::Group typedGroup() const;
    services::Service typedService() const;
    edited::Loaded<services::Group> m_group;
    edited::Loaded<services::Service> m_service;
    print::Layout m_layout;
};

Tservices_n2 &services_n2();
