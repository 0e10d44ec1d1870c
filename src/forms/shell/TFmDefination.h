#pragma once
// The shared holder form: the patient last picked in the patient search and the
// shared image list.

#include "forms/shell/imagelist.h"

#include <QWidget>

class TFmDefination : public QWidget {
    Q_OBJECT
public:
    explicit TFmDefination(QWidget *parent = nullptr);

    int SelPid = 0;  // file number of the picked patient; 0 = none picked
    int SelRid = 0;  // its visit number (RID2), or the file number when it has no visit
    ImageList *ImageList1;
};

TFmDefination &FmDefination();
