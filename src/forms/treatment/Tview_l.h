#pragma once
// The letter's print layout QuickRep1 with its labels (header, onvan, matn_n,
// emza_v, ronevesht_v, pavaraghi, QRLabel1), kept for the run.

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/treatment/letters.h"

#include <QObject>
#include <optional>

class Tview_l : public QObject {
    Q_OBJECT
public:
    explicit Tview_l(QObject *parent = nullptr);

    print::Layout QuickRep1;
    // Fills the labels (fonts first, then texts, the date in QRLabel1) and shows the preview.
    void Preview(const letters::Parts &parts, const QList<letters::LabelFonts> &fonts, const QString &date);
    const std::optional<print::Document> &lastDocument() const { return m_last; }

private:
    std::optional<print::Document> m_last;
};

Tview_l &view_l();
