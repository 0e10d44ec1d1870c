/*
 * Gives each place of ImageList its picture. An index from 0 to 183 is reduced modulo the number
 * of named pictures, the picture for that name is built from the icon theme or the application
 * style, and the icon is cached in the list's mutable hash, so every later request for the same
 * name returns the icon first made.
 */
#include "forms/shell/imagelist.h"

#include <QApplication>
#include <QStyle>

namespace {
// QIcon::fromTheme returns the style's standard icon when the current theme has no icon of that
// name, so a themed picture is never null on a platform without a theme.
QIcon themed(const char *name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(fallback));
}

// The style is read when a picture is first asked for; the icon cached then keeps that style's
// drawing for the life of the list.
QIcon named(int picture) {
    QStyle *s = QApplication::style();
    switch (picture) {
    case ImageList::New: return themed("document-new", QStyle::SP_FileIcon);
    case ImageList::Save: return s->standardIcon(QStyle::SP_DialogSaveButton);
    case ImageList::Edit: return themed("document-edit", QStyle::SP_FileDialogDetailedView);
    case ImageList::Cancel: return s->standardIcon(QStyle::SP_DialogCancelButton);
    case ImageList::Search: return themed("edit-find", QStyle::SP_FileDialogContentsView);
    case ImageList::Print: return themed("document-print", QStyle::SP_FileDialogListView);
    case ImageList::Delete: return s->standardIcon(QStyle::SP_TrashIcon);
    case ImageList::Close: return s->standardIcon(QStyle::SP_DialogCloseButton);
    case ImageList::Accept: return s->standardIcon(QStyle::SP_DialogOkButton);
    case ImageList::Refresh: return s->standardIcon(QStyle::SP_BrowserReload);
    case ImageList::Help: return s->standardIcon(QStyle::SP_DialogHelpButton);
    case ImageList::Information: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case ImageList::Warning: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case ImageList::Error: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case ImageList::Question: return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    case ImageList::Back: return s->standardIcon(QStyle::SP_ArrowBack);
    case ImageList::Forward: return s->standardIcon(QStyle::SP_ArrowForward);
    case ImageList::Up: return s->standardIcon(QStyle::SP_ArrowUp);
    case ImageList::Down: return s->standardIcon(QStyle::SP_ArrowDown);
    case ImageList::First: return s->standardIcon(QStyle::SP_MediaSkipBackward);
    case ImageList::Last: return s->standardIcon(QStyle::SP_MediaSkipForward);
    case ImageList::Folder: return s->standardIcon(QStyle::SP_DirIcon);
    case ImageList::Open: return s->standardIcon(QStyle::SP_DialogOpenButton);
    case ImageList::File: return s->standardIcon(QStyle::SP_FileIcon);
    case ImageList::Computer: return s->standardIcon(QStyle::SP_ComputerIcon);
    case ImageList::Drive: return s->standardIcon(QStyle::SP_DriveHDIcon);
    case ImageList::Network: return s->standardIcon(QStyle::SP_DriveNetIcon);
    case ImageList::Home: return s->standardIcon(QStyle::SP_DirHomeIcon);
    case ImageList::Stop: return s->standardIcon(QStyle::SP_BrowserStop);
    case ImageList::Play: return s->standardIcon(QStyle::SP_MediaPlay);
    case ImageList::Desktop: return s->standardIcon(QStyle::SP_DesktopIcon);
    case ImageList::Yes: return s->standardIcon(QStyle::SP_DialogYesButton);
    case ImageList::No: return s->standardIcon(QStyle::SP_DialogNoButton);
    case ImageList::Reset: return s->standardIcon(QStyle::SP_DialogResetButton);
    case ImageList::Apply: return s->standardIcon(QStyle::SP_DialogApplyButton);
    case ImageList::List: return s->standardIcon(QStyle::SP_FileDialogListView);
    case ImageList::Details: return s->standardIcon(QStyle::SP_FileDialogInfoView);
    // icon() passes only values below NamedCount, and each of those has a case, so this branch is
    // not reached from it.
    default: return {};
    }
}
}  // namespace

ImageList::ImageList(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("ImageList1")); }

QIcon ImageList::icon(int index) const {
    // Checked before the modulo, so a negative index gives a null icon and never wraps onto a
    // named picture.
    if (index < 0 || index >= kCount) return {};
    // The places past the named pictures repeat them in order: with 37 named pictures, index 40
    // gives 40 % 37 = 3 (Cancel) and index 183 gives 35 (List).
    const int picture = index % NamedCount;
    auto it = m_icons.constFind(picture);
    // The cache is keyed by picture, not by index, so indexes 3, 40, 77, 114 and 151 share one
    // icon object.
    if (it == m_icons.constEnd()) it = m_icons.insert(picture, named(picture));
    return *it;
}
