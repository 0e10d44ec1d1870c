/*
 * Edits a receipt template as a table and shows a scaled preview of it, rendered with fixed sample
 * values. Edit reads the file into m_template, fill copies each item into one table row, and
 * current() reads the rows back over a copy of m_template, so rows and items match by index.
 * Adding and deleting first fold the table's edits into m_template through current(), then change
 * the item list and refill the table. The m_filling flag stops cellChanged from redrawing while
 * fill rebuilds the rows. Saving checks every number with badNumber before anything is written.
 */
#include "forms/cashier/TfishDesigner.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The column indices follow the order of the header labels and of the cells built in fill, and
// ColumnCount is their number.
enum Column { Name, Text, Left, Top, Width, Height, Font, Size, Bold, ColumnCount };

// "%1" the value, "%2" the column's title, "%3" the row.
const QString kBadNumber = QStringLiteral("مقدار «%1» در ستون «%2» سطر %3 بايد عددي از 0 تا %4 باشد");
// The preview's longer side at most, in pixels, whatever the page's size.
constexpr double kPreviewSide = 480;

// The preview fills the template's variables from these fixed values, so it looks the same
// whatever receipt is current.
receipt::Variables sampleValues() {
    return receipt::receiptVariables({.clinic = QStringLiteral("كلينيك دندانپزشكي"), .receiptNo = 1234,
                                      .date = QStringLiteral("1403/01/01"), .time = QStringLiteral("10:00"),
                                      .patient = QStringLiteral("نام بيمار"), .visit = QStringLiteral("12301"),
                                      .received = 500000, .refund = 0, .operatorName = QStringLiteral("صندوقدار")});
}
}  // namespace

// Every caller gets the one shared instance that oneForm keeps.
TfishDesigner &fishDesigner() { return oneForm<TfishDesigner>(); }

TfishDesigner::TfishDesigner(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfishDesigner"));
    setWindowTitle(QStringLiteral("طراحي رسيد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 520);
    auto *actions = new ActionTable(this, {
        {.name = "AddTextClick", .button = "But_new", .caption = "F2 متن جديد", .key = Qt::Key_F2,
         .handler = [this] { AddTextClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "SaveClick", .button = "But_save", .caption = "F3 ذخيره", .key = Qt::Key_F3,
         .handler = [this] { SaveClick(); }, .image = ImageList::Save, .saves = true},
        {.name = "DeleteClick", .button = "But_delete", .caption = "F8 حذف", .key = Qt::Key_F8,
         .handler = [this] { DeleteClick(); }, .image = ImageList::Delete},
        {.name = "But_closeClick", .button = "But_close", .caption = "F10 خروج", .key = Qt::Key_F10,
         .handler = [this] { QDialog::done(QDialog::Rejected); }, .image = ImageList::Close},
    });
    // The table starts with no rows; fill adds one row per item.
    Items = new QTableWidget(0, ColumnCount, this);
    Items->setObjectName(QStringLiteral("Items"));
    Items->setHorizontalHeaderLabels({QStringLiteral("نام"), QStringLiteral("متن"), QStringLiteral("چپ"),
                                      QStringLiteral("بالا"), QStringLiteral("عرض"), QStringLiteral("ارتفاع"),
                                      QStringLiteral("قلم"), QStringLiteral("اندازه"), QStringLiteral("پررنگ")});
    // Only the text column stretches; the others keep their default widths.
    Items->horizontalHeader()->setSectionResizeMode(Text, QHeaderView::Stretch);
    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setMinimumSize(320, 320);
    Preview->setAlignment(Qt::AlignCenter);
    // Each edited cell redraws the preview. While fill is inserting rows, each setItem would also
    // fire this signal, so m_filling suppresses it and fill redraws once at its end.
    platform::onSignal(Items, &QTableWidget::cellChanged, this, [this] {
        if (!m_filling) RefreshPreview();
    });
    auto *body = new QHBoxLayout;
    body->addWidget(Items, 1);
    body->addWidget(Preview);
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions->toolbar());
    l->addLayout(body, 1);
}

int TfishDesigner::Edit(const QString &fileName) {
    // An empty name means fish.fr3 in the current working directory. The path is kept so that
    // SaveClick writes back to the same file.
    m_file = fileName.isEmpty() ? QDir::current().filePath(QStringLiteral("fish.fr3")) : fileName;
    try {
        m_template = receipt::readTemplate(m_file);
    } catch (const receipt::TemplateError &e) {
        // A TemplateError shows its message and the dialog is not opened at all.
        platform::errorBox(QString::fromUtf8(e.what()));
        return QDialog::Rejected;
    }
    fill();
    return modal::exec(*this);
}

void TfishDesigner::fill() {
    m_filling = true;
    // The table is cleared first so that a refill after an add or delete does not repeat the rows.
    Items->setRowCount(0);
    for (const receipt::TemplateItem &i : m_template.items) {
        const int r = Items->rowCount();
        Items->insertRow(r);
        // For items that are not text, a dash stands in the text column and the font and size
        // cells stay blank.
        const bool text = i.kind == receipt::TemplateItem::Kind::Text;
        const QStringList cells{i.name, text ? i.text : QStringLiteral("—"), QString::number(i.left),
                                QString::number(i.top), QString::number(i.width), QString::number(i.height),
                                text ? i.fontName : QString(), text ? QString::number(i.fontHeight) : QString(),
                                i.bold ? QStringLiteral("1") : QStringLiteral("0")};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            // For non-text items these cells are only enabled, not editable. current() does not
            // read these columns for such items in any case.
            if (!text && (c == Text || c == Font || c == Size || c == Bold)) cell->setFlags(Qt::ItemIsEnabled);
            Items->setItem(r, c, cell);
        }
    }
    m_filling = false;
    RefreshPreview();
}

receipt::Template TfishDesigner::current() const {
    // The copy keeps every field the table does not show, such as each item's kind and the paper
    // size. Rows beyond the item count are ignored.
    receipt::Template t = m_template;
    for (int r = 0; r < Items->rowCount() && r < t.items.size(); ++r) {
        receipt::TemplateItem &i = t.items[r];
        auto cell = [&](int c) { return Items->item(r, c) ? Items->item(r, c)->text().trimmed() : QString(); };
        // A cell that does not parse keeps the item's previous value. For example, a left of "abc"
        // leaves left as it was loaded; badNumber is what refuses it at save.
        auto number = [&](int c, double fallback) { return receipt::templateNumber(cell(c)).value_or(fallback); };
        i.name = cell(Name);
        i.left = number(Left, i.left);
        i.top = number(Top, i.top);
        i.width = number(Width, i.width);
        i.height = number(Height, i.height);
        if (i.kind == receipt::TemplateItem::Kind::Text) {
            // The text is read untrimmed, so leading and trailing spaces survive, unlike in every
            // other cell.
            i.text = Items->item(r, Text) ? Items->item(r, Text)->text() : QString();
            // An emptied font cell keeps the previous font name instead of clearing it.
            if (!cell(Font).isEmpty()) i.fontName = cell(Font);
            i.fontHeight = int(number(Size, i.fontHeight));
            // Only the exact text "1" counts as bold; anything else, including "yes", reads as not
            // bold.
            i.bold = cell(Bold) == QLatin1String("1");
        }
    }
    return t;
}

void TfishDesigner::RefreshPreview() {
    const receipt::Template t = current();
    const print::Document doc = receipt::render(t, sampleValues());
    // The scale fits the page's longer side into kPreviewSide pixels, capped at 4. For an 80 by
    // 200 page: 480/200 = 2.4, which gives a 192×480 image. For a 50 by 60 page, 480/60 = 8 is
    // capped to 4, giving 200×240.
    const double pxPerMm = std::min(4.0, kPreviewSide / std::max(t.paperWidth, t.paperHeight));
    // For a zero-size page the division gives infinity and the cap of 4 applies. The max(1, …)
    // then keeps the image at least 1×1.
    QImage image(std::max(1, int(t.paperWidth * pxPerMm)), std::max(1, int(t.paperHeight * pxPerMm)), QImage::Format_RGB32);
    // Type drawn to the same scale as the page.
    image.setDotsPerMeterX(qRound(pxPerMm * 1000));
    image.setDotsPerMeterY(qRound(pxPerMm * 1000));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setLayoutDirection(Qt::RightToLeft);
    // pages.value(0) yields a default page when rendering produced none, so an empty template
    // draws a blank sheet.
    print::paintPage(p, doc.pages.value(0), pxPerMm);
    p.end();
    Preview->setPixmap(QPixmap::fromImage(image));
}

void TfishDesigner::AddTextClick() {
    // Unsaved table edits go into m_template first; otherwise fill would overwrite them with the
    // old values.
    m_template = current();
    receipt::TemplateItem i;
    // The number is the item count after adding, so three items give Memo4. Nothing checks that
    // the name is not already taken after a delete.
    i.name = QStringLiteral("Memo%1").arg(m_template.items.size() + 1);
    i.width = 30;
    i.height = 6;
    i.text = QStringLiteral("[Vname]");
    m_template.items << i;
    fill();
    // Puts the cursor on the new row's text cell, ready for typing.
    Items->setCurrentCell(Items->rowCount() - 1, Text);
}

void TfishDesigner::DeleteClick() {
    const int r = Items->currentRow();
    if (r < 0) return;
    m_template = current();
    // The row index is also the item index, because fill keeps rows and items in the same order.
    m_template.items.removeAt(r);
    fill();
}

QString TfishDesigner::badNumber() const {
    // Rows are scanned in order, and within a row Left, Top, Width, Height and then Size, which is
    // checked only for text items. The first failure wins, and its row is reported counted from 1.
    for (int r = 0; r < Items->rowCount() && r < m_template.items.size(); ++r) {
        const bool text = m_template.items[r].kind == receipt::TemplateItem::Kind::Text;
        for (int c : {Left, Top, Width, Height, Size}) {
            if (c == Size && !text) continue;
            const QString value = Items->item(r, c) ? Items->item(r, c)->text().trimmed() : QString();
            if (!receipt::templateNumber(value))
                return kBadNumber.arg(value, Items->horizontalHeaderItem(c)->text(), QString::number(r + 1),
                                      QString::number(receipt::kMaxNumber));
        }
    }
    return {};
}

void TfishDesigner::SaveClick() {
    if (const QString bad = badNumber(); !bad.isEmpty()) {
        platform::errorBox(bad);
        return;
    }
    // m_template takes the table's values before the write, so they stay in memory even if writing
    // fails.
    m_template = current();
    if (!receipt::saveTemplate(m_template, m_file))
        platform::errorBox(QStringLiteral("فايل \"%1\" ذخيره نشد").arg(m_file));
}
