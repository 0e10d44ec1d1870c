#pragma once
// The generic editor of the lookup tables (code, name, Active; the time slots
// with their start and end times instead of a name). It edits only tables of the
// fixed lookup list; its list prints with the table's title.

#include "core/admin/lookuptables.h"
#include "core/print/layout.h"
#include "forms/admin/adminform.h"

#include <QCheckBox>
#include <QGroupBox>

class ActionTable;
class DataSet;
class EditedRow;
class MaskEdit;
class QFormLayout;

class TF_data_main : public AdminForm {
    Q_OBJECT
public:
    explicit TF_data_main(QWidget *parent = nullptr);

    // The caller's step: the table (of the lookup list), its title, then the form
    // shown modally. Any other table is refused with the error box.
    void OpenTable(const QString &table);

    QLabel *P_title;
    QGroupBox *GroupBox1;  // the entry panel
    QLineEdit *code;
    QLineEdit *name;
    QCheckBox *active;
    MaskEdit *from_time, *to_time;
    QLabel *Label_vaziat;  // "وضعيت :"
    QLabel *vaziat;        // "فعال" / "غيرفعال"
    QTableView *DBGrid1;
    QLabel *StatusBar1[3];
    ActionTable *ActionList1;
    DataSet *ADOTableE;
    QString Mode;  // "جديد", "ويرايش" or empty
    print::Layout Tdata_report;

    void FormShow();
    void newClick();
    void virayeshClick();
    void SAVEClick();
    void delClick();
    void printClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void but_closeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showColumns();
    void clearEntry();
    void browseState();
    bool timeSlots() const;
    admin::LookupRow typed() const;  // the entry as the save reads it
    class ActiveText;
    QFormLayout *entry;           // the entry panel's rows
    ActiveText *m_activeText;     // the grid's Active column as text
    QString m_table;
    EditedRow *m_opened;  // the row being edited, whatever the grid's cursor does meanwhile
    QString m_order = QStringLiteral("code");
    QString m_clinic;
};

TF_data_main &F_data_main();
