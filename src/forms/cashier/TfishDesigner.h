#pragma once
// The receipt template's editor: the items of "fish.fr3" (text, position, size,
// font) in a table, a preview of the receipt with sample values, and a save that
// writes the file all or nothing. The settings form opens it as its designer:
//     fishDesigner().Edit();              // "fish.fr3" in the working folder

#include "core/print/fishtemplate.h"

#include <QDialog>

class QLabel;
class QTableWidget;

class TfishDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TfishDesigner(QWidget *parent = nullptr);

    QTableWidget *Items;  // one row per item: name, text, left, top, width, height, font, size, bold
    QLabel *Preview;

    // Loads the file (a missing file gives an empty template; a malformed one is
    // refused in the error box) and shows the editor modally.
    int Edit(const QString &fileName = QString());
    // The template as the table holds it.
    receipt::Template current() const;
    // Writes the template; a number outside the template's range is refused with a
    // message and nothing is written.
    void SaveClick();
    // The message for the first number of the table outside the range; empty when none.
    QString badNumber() const;
    void AddTextClick();
    void DeleteClick();
    void RefreshPreview();
    QString fileName() const { return m_file; }

private:
    void fill();
    receipt::Template m_template;
    QString m_file;
    bool m_filling = false;
};

TfishDesigner &fishDesigner();
