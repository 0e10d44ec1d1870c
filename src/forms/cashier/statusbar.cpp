/*
 * Builds the status bar of the cashier forms and writes its three panels. showDateUserTime writes
 * into the labels that threePanelStatusBar placed in the array, so it must run after it.
 */
#include "forms/cashier/statusbar.h"

#include "core/shell/mastdata.h"
#include "forms/shell/storedtextlabel.h"

#include <QLabel>
#include <QStatusBar>

QStatusBar *threePanelStatusBar(QWidget *parent, QLabel *(&panels)[3]) {
    auto *status = new QStatusBar(parent);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels[i] = new StoredTextLabel(status);  // the operator's name among them
        panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // A stretch of 1 for each panel gives the three equal width.
        status->addWidget(panels[i], 1);
    }
    return status;
}

void showDateUserTime(QLabel *const (&panels)[3], const QString &today) {
    Tmastdata &m = mastdata();
    panels[0]->setText(QStringLiteral("تاريخ جاري :") + today);
    panels[1]->setText(QStringLiteral("کاربر فعلي:") + m.OprName);
    // The time comes from the server through mastdata, while the date is whatever text the caller
    // passes.
    panels[2]->setText(QStringLiteral("ساعت جاري:") + m.ServerTime());
}
