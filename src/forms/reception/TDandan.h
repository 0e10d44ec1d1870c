#pragma once
// The tooth chart "انتخاب دندان": 32 tooth buttons drawn as both jaws, a box per
// quadrant for typing tooth numbers, and the picks of each quadrant read back by
// the caller after the chart closes. It writes nothing to the database.
//
// Reception, for one group of four list boxes (1 upper left, 2 upper right,
// 3 lower left, 4 lower right):
//     TDandan &chart = Dandan();
//     chart.Show();
//     list1->setText(chart.mergedText(teeth::UL, list1->text()));   // and UR, DL, DR
// Each showing starts with nothing picked. A caller that wants the chart to start
// from what its boxes hold presets it instead, and then takes the chart's lists:
//     chart.Preset(teeth::UL, list1->text());  …  chart.Show();
//     list1->setText(chart.quadrantText(teeth::UL));

#include "core/reception/teeth.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <optional>

class TDandan : public QDialog {
    Q_OBJECT
public:
    explicit TDandan(QWidget *parent = nullptr);

    // Element i-1 holds i when tooth i of the quadrant is picked, else 0.
    teeth::Picks ToothUL{}, ToothUR{}, ToothDL{}, ToothDR{};

    QLineEdit *E_UL, *E_UR, *E_DR, *E_DL;  // typed tooth numbers per quadrant
    QPushButton *But_exit;                 // "خروج" (also Esc)

    // SpeedButton1 to SpeedButton32: upper left 1–8, upper right 9–16, lower left
    // 17–24, lower right 25–32, each quadrant's teeth 1 to 8 in turn.
    QToolButton *toothButton(teeth::Quadrant q, int tooth) const { return m_buttons[q * teeth::kTeeth + tooth - 1]; }

    // Starts a showing (nothing picked but a preset, boxes empty, the focus in E_UR)
    // and shows the chart modally; the picks stay in the arrays until the next showing.
    int Show();

    // The next showing starts with the teeth that boxText names marked (once).
    void Preset(teeth::Quadrant q, const QString &boxText);

    teeth::Picks &picks(teeth::Quadrant q);
    const teeth::Picks &picks(teeth::Quadrant q) const;
    // The picks of a quadrant as a list text "1,3,5".
    QString quadrantText(teeth::Quadrant q) const { return teeth::listText(picks(q)); }
    // A list box's text with the quadrant's picks appended, none twice.
    QString mergedText(teeth::Quadrant q, const QString &boxText) const { return teeth::merge(boxText, picks(q)); }

    // Toggles tooth 1..8 of a quadrant: its array element and its button's mark.
    void ToggleTooth(teeth::Quadrant q, int tooth);
    void SpeedButton1Click();  // a tooth button's click: toggles the sender's tooth

    // The mark of a picked tooth: "check.bmp" in folder (the program's folder when
    // empty) when it can be read, else the program's own check mark.
    static QPixmap LoadToothGlyph(const QString &folder = QString());
    static QPixmap defaultGlyph();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void clearPicks();
    void showMark(teeth::Quadrant q, int tooth);
    void quadrantBoxEnter(QLineEdit *box);
    QLineEdit *box(teeth::Quadrant q) const;
    std::optional<teeth::Quadrant> quadrantOf(const QLineEdit *box) const;

    QList<QToolButton *> m_buttons;
    QPixmap m_glyph;
    std::array<std::optional<QString>, teeth::kQuadrants> m_preset;
};

TDandan &Dandan();
