/*
 * Builds a frameless dialog of push buttons, four to a row, each opening another editor. The fixed
 * entries go through the main form's openEntry; two buttons open the two-column editor on
 * PLACE_TYPE or OrgGroup; one button per admin::lookupTables() entry opens F_data_main; and the
 * backup button runs runBackup. Once each opened form returns, recolour gives the tiled background
 * picture a new random palette. Rights are read from the main form at construction and again on
 * each rightsApplied signal; they show or hide the backup button. addButton records every button
 * by objectName in m_buttons.
 */
#include "forms/admin/Tsuport.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/admin/lookuptables.h"
#include "core/shell/mastdata.h"
#include "forms/admin/TF_data_main.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/admin/backupdialog.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/platformbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>

Tsuport::Tsuport(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tsuport"));
    setWindowTitle(QStringLiteral("پشتيباني"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The hover size comes from kHoverPoints, the same value addButton uses to size each button,
    // so a bold caption under the mouse still fits.
    setStyleSheet(QStringLiteral("QPushButton { font-size: 9pt; font-weight: normal; color: black; }"
                                 "QPushButton:hover { font-size: %1pt; font-weight: bold; color: #4B0082; }")
                      .arg(kHoverPoints));
    // The background picture beside the program, when there is one.
    m_picture.load(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bor6.bmp")));

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);

    struct Target {
        const char *name;
        const char *caption;
        const char *entry;  // the main form's entry, which checks the right
    };
    static const Target forms[] = {
        {"but_doctors", "  پزشکان   ", "N_doctors"},       {"but_services", "سرويس ها   ", "N_services"},
        {"but_bimeh", "سازمانهاي بيمه  ", "N_bimeh"},      {"but_place", "واحد ها ", "N_place"},
        {"but_takhfif", "منابع تخفيف  ", "N_takhfif"},     {"but_tanzim", "تنظيمات ", "N_tanzim"},
        {"but_person", " تعريف كاربر   ", "N_person"},
    };
    // n counts the buttons placed so far; each goes to row n/4, column n%4. For example, the ninth
    // button (n = 8) lands in row 2, column 0.
    int n = 0;
    auto place = [&](QPushButton *b) {
        grid->addWidget(b, n / 4, n % 4);
        ++n;
    };
    for (const Target &t : forms) {
        QPushButton *b = addButton(QLatin1String(t.name), QString::fromUtf8(t.caption));
        const QString entry = QLatin1String(t.entry);
        // recolour runs once openEntry has returned.
        platform::onSignal(b, &QPushButton::clicked, this, [this, entry] {
            MAINFORM().openEntry(entry);
            recolour();
        });
        place(b);
    }
    QPushButton *types = addButton(QStringLiteral("but_place_type"), QStringLiteral("انواع بخشها"));
    platform::onSignal(types, &QPushButton::clicked, this, [this] {
        place_bakhsh().OpenTable(QStringLiteral("PLACE_TYPE"), QStringLiteral("نوع مكان"));
        recolour();
    });
    place(types);
    QPushButton *groups = addButton(QStringLiteral("but_orggroup"), QStringLiteral("گروههاي تلفيقي بيمه"));
    platform::onSignal(groups, &QPushButton::clicked, this, [this] {
        place_bakhsh().OpenTable(QStringLiteral("OrgGroup"), QStringLiteral("گروه تلفيقي بيمه "));
        recolour();
    });
    place(groups);
    for (const admin::LookupTable &t : admin::lookupTables()) {
        // The object name "lookup_" plus the table name is what button() is looked up by.
        QPushButton *b = addButton(QStringLiteral("lookup_") + t.table, t.button);
        const QString table = t.table;
        platform::onSignal(b, &QPushButton::clicked, this, [this, table] { OpenLookup(table); });
        place(b);
    }
    but_backup = addButton(QStringLiteral("but_backup"), QStringLiteral("  تهيه فايل پشتيبان  "));
    platform::onSignal(but_backup, &QPushButton::clicked, this, &Tsuport::BackupClick);
    place(but_backup);
    but_letter = addButton(QStringLiteral("but_letter"), QStringLiteral("ارسال نامه/ گواهي "));
    // but_letter is hidden and never placed in the grid.
    but_letter->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // These four tables open the same lookup editor, reached through the right-click menu of
    // but_takhfif.
    for (const auto &[table, caption] : {std::pair{"BANK", "بانک"}, {"d_ekhtar", "اخطار پزشکي"},
                                         {"d_savabegh_pezeshki", "سوابق بيماري"}, {"d_tozih", "توضيحات"}}) {
        const QString t = QLatin1String(table);
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QStringLiteral("popup_") + t);
        platform::onSignal(a, &QAction::triggered, this, [this, t] { OpenLookup(t); });
    }
    // This lookup needs but_takhfif already added by the loop above; placed earlier, it would
    // return null.
    QPushButton *takhfif = m_buttons.value(QStringLiteral("but_takhfif"));
    takhfif->setContextMenuPolicy(Qt::CustomContextMenu);
    platform::onSignal(takhfif, &QWidget::customContextMenuRequested, this,
            [this, takhfif](const QPoint &p) { PopupMenu1->popup(takhfif->mapToGlobal(p)); });

    ActionList1 = new ActionTable(this, {
        {"but_closeClick", "but_close", "F10 خروج", Qt::Key_F10, [this] { close(); }},
    });
    outer->addWidget(ActionList1->toolbar());

    // SaveDialog1 is handed a function that makes the backup dialog, parented to this hub.
    SaveDialog1.setMaker([this] { return makeBackupDialog(this); });
    platform::onSignal(&MAINFORM(), &TMAINFORM::rightsApplied, this, [this](const login::Rights &r) { applyRights(r); });
    // The current rights are applied once here and then again on every rightsApplied signal
    // connected above.
    applyRights(MAINFORM().currentRights());
    MAINFORM().setRoute(QStringLiteral("Tsuport"), [] { return &suport(); });
}

QPushButton *Tsuport::addButton(const QString &name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    // Wide enough for its caption in the hover's larger bold letters too.
    QFont hover = b->font();
    hover.setPointSizeF(kHoverPoints);
    hover.setBold(true);
    // The minimum width is the trimmed caption's advance in the bold hover font plus kCaptionRoom
    // on each side. For example, a caption 100 pixels wide at 11 points bold gives a minimum of
    // 124.
    b->setMinimumWidth(QFontMetrics(hover).horizontalAdvance(caption.trimmed()) + 2 * kCaptionRoom);
    m_buttons.insert(name, b);
    return b;
}

// Bit 12 of the rights' M decides whether the backup button is visible.
void Tsuport::applyRights(const login::Rights &rights) { but_backup->setVisible(rights.M[12]); }

void Tsuport::OpenLookup(const QString &table) {
    F_data_main().OpenTable(table);
    recolour();
}

void Tsuport::BackupClick() {
    // The button is hidden without right 12, and the click returns early without it as well.
    if (!MAINFORM().currentRights().M[12]) return;
    QString name;
    platform::guarded([&] {
        // If the query fails, name stays empty and the backup falls back to the default name.
        mastdata().OpenQuery2(QStringLiteral("select n_database from d_tanzimat"));
        name = mastdata().ADOQuery2->field(QStringLiteral("n_database")).toString();
    });
    // An empty or null n_database gives the file name "dent".
    runBackup(*SaveDialog1, name.isEmpty() ? QStringLiteral("dent") : name);
    recolour();
}

void Tsuport::recolour() {
    if (m_picture.isNull()) return;
    // The picture is converted to 8-bit indexed once; later calls find it already in that format
    // and only swap the colour table.
    if (m_picture.format() != QImage::Format_Indexed8) m_picture = m_picture.convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> table(256);
    auto *random = QRandomGenerator::global();
    // Each of the 256 palette entries gets a random colour, which changes how the whole picture
    // looks without touching its pixels.
    for (QRgb &c : table) c = qRgb(random->bounded(255), random->bounded(255), random->bounded(255));
    m_picture.setColorTable(table);
    update();
}

void Tsuport::paintEvent(QPaintEvent *event) {
    if (!m_picture.isNull()) {
        QPainter p(this);
        // The picture is tiled over the whole dialog before the base class paints.
        p.drawTiledPixmap(rect(), QPixmap::fromImage(m_picture));
    }
    QDialog::paintEvent(event);
}

void Tsuport::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) return;  // F10 closes the hub
    QDialog::keyPressEvent(event);
}

Tsuport &suport() { return oneForm<Tsuport>(); }
