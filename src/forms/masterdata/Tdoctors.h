#pragma once
// The doctors editor: the list of doctors, one entry panel with the employment
// type (its base pay and tax come along when picked from the list) and the
// speciality, checked dates, a search typed on the grid and the printed list.
// Writes and refused deletes are in core/masterdata/doctors.

#include "core/print/document.h"
#include "core/masterdata/doctors.h"
#include "forms/masterdata/mastereditor.h"

#include <optional>

class CodePair;
class MaskEdit;

class Tdoctors : public MasterEditor {
    Q_OBJECT
public:
    explicit Tdoctors(QWidget *parent = nullptr);

    DataSet *List;  // the data module's sixth shared query
    QTableView *DBGrid2;
    QFrame *Panel1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *payeh_h, *dar_maliyat, *Edit6, *Edit7, *Edit8, *Edit9,
        *sh_hesab, *c_bank;
    MaskEdit *MaskEdit1, *MaskEdit2;
    QCheckBox *CheckBox1;

    // The hidden search texts typed on the grid.
    QString nameSearch, codeSearch;
    // The last printed list (for the preview and for tests).
    std::optional<print::Document> lastPrint;

    void FormShow();
    void but_newClick();
    void but_saveClick();
    void but_editClick();
    void but_cancelClick();
    void but_printClick();
    void but_delClick();
    void but_closeClick() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void editRow() override { but_editClick(); }
    void saveRow() override { but_saveClick(); }
    void cancelRow() override { but_cancelClick(); }
    bool gridKey(int sheet, QKeyEvent *key) override;

private:
    // A code box of a lookup table: its name follows the typed code over every
    // row; 0 (or nothing) is no choice; another unknown code is refused on leaving.
    void lookupBox(QLineEdit *code, QLineEdit *name, const QString &table, QWidget *next,
                   const QString &listSql, std::function<void(const DataSet &)> picked = {});
    void search(const QString &text, bool byCode);
    // The panel as the save reads it.
    doctors::Doctor typed() const;

    qint64 m_code = 0;
    edited::Loaded<doctors::Doctor> m_loaded;  // the panel as the edit loaded it, with the row read then
};

Tdoctors &doctors_();
