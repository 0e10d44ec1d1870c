#pragma once
// The receipt template "fish.fr3": the report designer's XML, read, edited, written
// and filled with the receipt's variables.
//
//   <TfrxReport>
//     <TfrxReportPage PaperWidth="80" PaperHeight="80" LeftMargin="5" RightMargin="5"
//                     TopMargin="4" BottomMargin="3">
//       <TfrxMemoView Name="memRow" Left="40" Top="10" Width="25" Height="5"
//                     Font.Name="zar" Font.Height="12" Font.Style="1" HAlign="haRight"
//                     Text="[Vradif]"/>
//       <TfrxLineView Name="Line1" Left="0" Top="8" Width="70" Height="0" Frame.Style="fsDot"/>
//     </TfrxReportPage>
//   </TfrxReport>
//
// Page sizes and margins are millimetres; items are placed in millimetres from the
// top-left corner of the printable area (inside the margins). Font.Height is the
// font's height in pixels, Font.Style 1 is bold, HAlign is haLeft, haCenter or
// haRight (the default). A memo's text may hold "[Variable]" marks: each is replaced
// by the variable's value as plain text (names without regard to case); a mark
// naming no variable stays as written. Nothing in a template is ever run.

#include "core/print/document.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <stdexcept>

namespace receipt {

// A template that cannot be read; what() names the file and the fault.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TemplateItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;  // mm
    QString fontName = QStringLiteral("zar");
    int fontHeight = 12;  // pixels
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignRight;  // horizontal
    QString text;
    bool dotted = false;  // lines
};

struct Template {
    double paperWidth = 80, paperHeight = 80;  // mm
    double leftMargin = 5, rightMargin = 5, topMargin = 4, bottomMargin = 3;
    QList<TemplateItem> items;
};

// The range of every number of a template (page sizes, margins, places, sizes,
// font heights), the same for the reader and the designer: a finite number from 0
// to kMaxNumber, written in the file's way (a dot for decimals). The number, or
// none for a text that is not one in range.
inline constexpr double kMaxNumber = 10000;
std::optional<double> templateNumber(const QString &text);

// Variables in the order they are made; values are plain text.
using Variables = QList<QPair<QString, QString>>;

// The file's template. A file that does not exist gives an empty page of the
// default size (the receipt then comes out empty). A file that is not such XML
// throws TemplateError naming the file.
Template readTemplate(const QString &fileName);
Template parseTemplate(const QByteArray &xml, const QString &fileName);
QByteArray templateXml(const Template &t);
// Writes the template all or nothing; false when the file cannot be written.
bool saveTemplate(const Template &t, const QString &fileName);

// Every "[Name]" of text whose name is a variable replaced by its value.
QString substitute(const QString &text, const Variables &vars);

// The one-page printout of the template with the variables filled in.
print::Document render(const Template &t, const Variables &vars);

// What a receipt says.
struct ReceiptData {
    QString clinic;     // clinic name
    qint64 receiptNo = 0;
    QString date;       // ShamsiDate10
    QString time;       // hh:mm
    QString patient;
    QString visit;      // the visit number as typed
    qint64 received = 0;  // the received amount, 0 on a refund
    qint64 refund = 0;
    QString operatorName;
};
// The nine receipt variables: VMarkazName, Vradif, Vdate, Vtime, Vname, VRid, VPar,
// VParType ("دريافتي" or "برگشتي"), VOpr.
Variables receiptVariables(const ReceiptData &r);

}  // namespace receipt
