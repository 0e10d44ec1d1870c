/*
 * Builds the right-to-left shared holder form with its image list; FmDefination() returns the
 * instance kept by oneForm.
 */
#include "forms/shell/TFmDefination.h"
#include "forms/shell/oneform.h"

TFmDefination::TFmDefination(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFmDefination"));
    setLayoutDirection(Qt::RightToLeft);
    ImageList1 = new ImageList(this);
}

TFmDefination &FmDefination() { return oneForm<TFmDefination>(); }
