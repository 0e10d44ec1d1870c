/*
 * Shows the pictures stored for one visit, the visit Rid names, one at a time in a tabbed dialog,
 * with prior and next buttons, adding from a file and deleting the one shown; a memo tab sits
 * beside it and is only ever cleared. Pictures holds the visit's rows as pictures::ofVisit gives
 * them and Current indexes the one shown, -1 for none. showCurrent, moveTo, newClick, deleteClick
 * and the rereading handler each keep Current, the Image1 pixmap and the Position label in step.
 * Rid must be set before the dialog is shown, because FormShow reads the list by it.
 */
#include "forms/treatment/TTasavir.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/shell/mastdata.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The one shared instance, as oneForm keeps it.
TTasavir &Tasavir() { return oneForm<TTasavir>(); }

TTasavir::TTasavir(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTasavir"));
    setLayoutDirection(Qt::RightToLeft);
    resize(812, 612);
    move(0, 0);
    // The file dialog is made by this maker on first use; its name filter limits the choice to the
    // picture file types listed.
    OpenPictureDialog1.setMaker([this] {
        QFileDialog *d = ownFileDialog(this, "OpenPictureDialog1", QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
        d->setNameFilter(QStringLiteral("تصاوير (*.jpg *.jpeg *.bmp *.png *.gif *.tif *.tiff)"));
        return d;
    });

    // The toolbar actions and their keys; Ctrl+P and Ctrl+N have no button and only switch tabs.
    // FormShow tests whether the new button is enabled to decide whether to read the list again.
    ActionList1 = new ActionTable(this, {
        {.name = "newClick", .button = "new", .caption = "تصوير جديد F1", .key = Qt::Key_F1,
         .handler = [this] { newClick(); }, .testsButton = true, .image = ImageList::New, .startsNew = true},
        {.name = "deleteClick", .button = "delete", .caption = "حذف تصويرF4", .key = Qt::Key_F4,
         .handler = [this] { deleteClick(); }, .testsButton = true, .image = ImageList::Delete},
        {.name = "ToolButton5Click", .button = "ToolButton5", .caption = "پيوست جديد F6", .key = Qt::Key_F6,
         .handler = [this] { ToolButton5Click(); }, .image = ImageList::File},
        {.name = "exitClick", .button = "exit", .caption = "خروج F10", .key = Qt::Key_F10,
         .handler = [this] { exitClick(); }, .image = ImageList::Close},
        {.name = "CTRL_PExecute", .key = QKeySequence(Qt::CTRL | Qt::Key_P),
         .handler = [this] { PageControl1->setCurrentIndex(1); }},
        {.name = "CTRL_NExecute", .key = QKeySequence(Qt::CTRL | Qt::Key_N),
         .handler = [this] { PageControl1->setCurrentIndex(0); }},
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    PageControl1->addTab(Memo1, QStringLiteral("پيوست متني CTRL+N"));
    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setMinimumSize(200, 150);
    auto *nav = new QHBoxLayout;
    prior = new QToolButton(page);
    prior->setObjectName(QStringLiteral("prior"));
    prior->setArrowType(Qt::RightArrow);
    next = new QToolButton(page);
    next->setObjectName(QStringLiteral("next"));
    next->setArrowType(Qt::LeftArrow);
    Position = new QLabel(page);
    Position->setObjectName(QStringLiteral("Position"));
    nav->addWidget(prior);
    nav->addWidget(Position);
    nav->addWidget(next);
    nav->addStretch(1);
    pl->addLayout(nav);
    pl->addWidget(Image1, 1);
    PageControl1->addTab(page, QStringLiteral("پيوست تصويري CTRL+P"));
    // The picture page is the one in view on opening.
    PageControl1->setCurrentIndex(1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(PageControl1, 1);

    // moveTo ignores an index out of range, so prior on the first picture and next on the last do
    // nothing.
    platform::onSignal(prior, &QToolButton::clicked, this, [this] { moveTo(Current - 1); });
    platform::onSignal(next, &QToolButton::clicked, this, [this] { moveTo(Current + 1); });
    // A picture another workstation deleted or replaced: the visit's pictures as stored,
    // the one shown kept where it still is.
    platform::onRereading(this, [this](const QString &table) {
        // An empty table name is taken as any table changed; a change to any other table than
        // d_tasvir (case ignored) leaves the list alone.
        if (!table.isEmpty() && table.compare(QLatin1String("d_tasvir"), Qt::CaseInsensitive) != 0) return;
        // The stored row of the picture shown, 0 when none is. Example: row 42 shown at index 3 of
        // 5; another workstation deletes index 1, the list is read again, row 42 is now at index 2
        // and Current becomes 2. If row 42 is gone, Current stays on the last picture.
        const qint64 shown = Current >= 0 && Current < Pictures.size() ? Pictures[Current].row : 0;
        Pictures = pictures::ofVisit(mastdata().Dent, Rid);
        Current = int(Pictures.size()) - 1;
        for (int i = 0; i < Pictures.size(); ++i)
            if (Pictures[i].row == shown) Current = i;
        showCurrent();
    });
}

// The file beside the program is tried first; a null pixmap, when it is missing or cannot be read,
// falls through to the drawing.
QPixmap TTasavir::placeholder() {
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("1.jpg"));
    QPixmap beside(file);
    if (!beside.isNull()) return beside;
    // The program's own drawing: a grey frame with a tooth-like outline.
    QPixmap p(320, 240);
    p.fill(QColor(0xF3, 0xF3, 0xF3));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 4));
    painter.drawRect(8, 8, 304, 224);
    QPainterPath tooth;
    tooth.moveTo(120, 70);
    tooth.cubicTo(140, 50, 180, 50, 200, 70);
    tooth.cubicTo(215, 100, 200, 130, 195, 170);
    tooth.lineTo(180, 180);
    tooth.lineTo(160, 130);
    tooth.lineTo(140, 180);
    tooth.lineTo(125, 170);
    tooth.cubicTo(120, 130, 105, 100, 120, 70);
    painter.drawPath(tooth);
    return p;
}

void TTasavir::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TTasavir::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) return;  // closes with F10 only
    QDialog::keyPressEvent(event);
}

// With the new button disabled the list and Current are kept as they were; either way the current
// picture or the placeholder is shown again.
void TTasavir::FormShow() {
    if (ActionList1->button(QStringLiteral("new"))->isEnabled()) {
        Pictures = pictures::ofVisit(mastdata().Dent, Rid);
        Current = int(Pictures.size()) - 1;
    }
    showCurrent();
}

// Current -1, or a row whose bytes are empty, shows the placeholder; Position is one-based, so
// Current 0 of 3 pictures reads "1 / 3", and it is emptied when there is none.
void TTasavir::showCurrent() {
    if (Current >= 0 && !Pictures[Current].bytes.isEmpty())
        showPicture(Pictures[Current].bytes);
    else
        showPlaceholder();
    Position->setText(Current >= 0 ? QStringLiteral("%1 / %2").arg(Current + 1).arg(Pictures.size()) : QString());
}

void TTasavir::showPicture(const QByteArray &bytes) {
    QPixmap p;
    p.loadFromData(bytes);
    Image1->setPixmap(p);
    // showsPlaceholder reports this flag, which tells whether stored bytes or the placeholder were
    // set last.
    m_placeholder = false;
}

void TTasavir::showPlaceholder() {
    Image1->setPixmap(placeholder());
    m_placeholder = true;
}

void TTasavir::moveTo(int index) {
    if (index < 0 || index >= Pictures.size()) return;
    Current = index;
    // A row without a picture leaves the picture as it was.
    if (!Pictures[Current].bytes.isEmpty()) showPicture(Pictures[Current].bytes);
    Position->setText(QStringLiteral("%1 / %2").arg(Current + 1).arg(Pictures.size()));
}

// A cancelled dialog or an empty selection stores nothing; a refusal text from readFile is shown
// and nothing is stored. Otherwise pictures::add stores the bytes under Rid and returns the new
// row, which is appended and shown as the last picture.
void TTasavir::newClick() {
    QFileDialog &dialog = *OpenPictureDialog1;
    if (modal::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    if (file.isEmpty()) return;
    const pictures::Read read = pictures::readFile(file);
    if (!read.refusal.isEmpty()) {
        platform::errorBox(read.refusal);
        return;
    }
    const qint64 row = pictures::add(mastdata().Dent, Rid, read.bytes);
    Pictures.append({row, read.bytes});
    Current = int(Pictures.size()) - 1;
    showPicture(read.bytes);
    Position->setText(QStringLiteral("%1 / %2").arg(Current + 1).arg(Pictures.size()));
}

void TTasavir::deleteClick() {
    if (Current < 0 || Current >= Pictures.size()) return;
    // The picture as shown: one another workstation replaced is not deleted.
    pictures::remove(mastdata().Dent, Pictures[Current].row, {{QStringLiteral("image"), Pictures[Current].bytes}});
    // After the removal Current is clamped to the list: deleting index 2 of 3 shows index 1, and
    // deleting the only picture leaves -1 and the placeholder.
    Pictures.removeAt(Current);
    if (Current >= Pictures.size()) Current = int(Pictures.size()) - 1;
    showCurrent();
}

// Only empties the memo page; its text is never stored.
void TTasavir::ToolButton5Click() { Memo1->clear(); }

void TTasavir::exitClick() { close(); }
