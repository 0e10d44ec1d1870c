/*
 * Holds the layout from letters::letterLayout. Preview builds a letter document from it, keeps
 * that as the last document and shows it.
 */
#include "forms/treatment/Tview_l.h"
#include "forms/shell/oneform.h"

#include "forms/print/printpreview.h"

Tview_l &view_l() { return oneForm<Tview_l>(); }

Tview_l::Tview_l(QObject *parent) : QObject(parent), QuickRep1(letters::letterLayout()) {
    setObjectName(QStringLiteral("Tview_l"));
}

void Tview_l::Preview(const letters::Parts &parts, const QList<letters::LabelFonts> &fonts, const QString &date) {
    m_last = letters::letterDocument(QuickRep1, parts, date, fonts);
    printing::preview(*m_last);
}
