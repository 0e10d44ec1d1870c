#pragma once
// The shared pictures of menus, popup menus and toolbars: 184 places of 32 x 32
// pixels, filled from the style's standard icons. The first places are named by
// what they show; the rest repeat those pictures in order.

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>

class ImageList : public QObject {
    Q_OBJECT
public:
    enum Picture {
        New, Save, Edit, Cancel, Search, Print, Delete, Close, Accept, Refresh,
        Help, Information, Warning, Error, Question, Back, Forward, Up, Down, First,
        Last, Folder, Open, File, Computer, Drive, Network, Home, Stop, Play,
        Desktop, Yes, No, Reset, Apply, List, Details,
        NamedCount
    };
    static constexpr int kCount = 184;
    static constexpr int kSize = 32;

    explicit ImageList(QObject *parent = nullptr);

    int count() const { return kCount; }
    // The picture at index; a null icon outside 0 to 183.
    QIcon icon(int index) const;
    QPixmap pixmap(int index) const { return icon(index).pixmap(kSize, kSize); }

private:
    // Each picture is made once (the style draws or decodes it) and shared after.
    mutable QHash<int, QIcon> m_icons;
};
