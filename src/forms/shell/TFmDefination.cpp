#include "forms/shell/TFmDefination.h"

TFmDefination::TFmDefination(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFmDefination"));
    setLayoutDirection(Qt::RightToLeft);
    ImageList1 = new ImageList(this);
}

TFmDefination &FmDefination() {
    static TFmDefination *instance = new TFmDefination;
    return *instance;
}
