#pragma once
// The main form: the menu of the system. Its menu entries, keys, picture panels
// and popup menus open the work forms; every route into a guarded form checks
// the logged-in operator's right first and does nothing without it.
//
// The forms it opens register themselves by name as they are built:
//   MAINFORM().setRoute("Tpaziresh", [] { return &paziresh(); });   // a form: prepared, then shown
//   MAINFORM().setAction("backup", [] { ... });                      // a route that is not a form
// A route whose target is not registered does nothing.

#include "core/shell/login.h"

#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QList>
#include <functional>

class ActionTable;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;

// A picture with its captions; a click anywhere on it is one click.
class PicturePanel : public QFrame {
    Q_OBJECT
public:
    PicturePanel(const QString &name, int image, const QStringList &captions, QWidget *parent);
    QLabel *Image;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TMAINFORM : public QDialog {
    Q_OBJECT
public:
    // What a report form is made ready with before it is shown.
    enum class Prep { None, OprPerformance, Daily, Referrer, Debtor };

    // One entry of the main menu and where it leads.
    struct Route {
        QString entry;    // objectName of the menu entry
        QString caption;  // its caption
        QString menu;     // objectName of the menu that holds it; empty: the menu bar
        QString target;   // the form (or registered action) it opens; empty: none
        QString right;    // "M1".."M15", "rep1".."rep10"; empty: none
        bool modal = true;
        bool hidden = false;  // hidden entries stay hidden whatever the right
        Prep prep = Prep::None;
    };
    // A popup item: its caption and the main-menu entry it tests and opens.
    struct PopupItem {
        QString name;
        QString caption;
        QString entry;
        int image = -1;
        bool hidden = false;
    };

    static const QList<Route> &routes();
    static const QList<PopupItem> &managementPopup();  // PopupMenu1 on p_modir
    static const QList<PopupItem> &reportsPopup();     // PopupMenu_rep on p_rep

    explicit TMAINFORM(QWidget *parent = nullptr);

    // The route registry: target is a form name of the routing table ("Tpaziresh",
    // "Trep_moto", …) or "backup" / "repair" for the two routes that are not forms.
    void setRoute(const QString &target, std::function<QWidget *()> form);
    void setAction(const QString &target, std::function<void()> run);
    bool hasRoute(const QString &target) const;

    // The rights of the operator who logged in last, switched onto the menu entries,
    // the picture panels and the popup items. Forms outside this one that carry a
    // right (reception's support button, the support hub's backup button) read
    // currentRights() or follow rightsApplied.
    void ApplyRights(const login::Rights &rights);
    const login::Rights &currentRights() const { return m_rights; }
    static bool granted(const login::Rights &rights, const QString &right);

    // Shown once per login: the cashier notice, then the form, modally.
    int ShowModal();
    void FormShow();
    void N10Click();  // exit back to the login form

    // Opens the target of a menu entry when the entry is enabled; false when the
    // right is missing or the entry is unknown. Popup items, keys and panels go through here.
    bool openEntry(const QString &entry);
    QAction *entryAction(const QString &entry) const;
    // Whether the login enabled the entry (hidden entries included, which Qt
    // reports as disabled whatever the right).
    bool entryEnabled(const QString &entry) const;
    // The entry and the menus that hold it are all enabled.
    bool allowed(const QString &entry) const;

    QMenuBar *MainMenu1;
    ActionTable *ActionList1;  // Action1..Action6
    PicturePanel *Panel5, *Panel6, *Panel9, *Panel10, *p_modir, *p_rep, *Image8;
    QMenu *PopupMenu1, *PopupMenu_rep;

signals:
    void rightsApplied(const login::Rights &rights);

protected:
    // Escape is no way out of the menu: only exit (F10) returns to the login.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenu();
    QMenu *buildPopup(const QString &name, const QList<PopupItem> &items, PicturePanel *owner);
    void open(const Route &route);
    void prepare(Prep prep, QWidget *form);
    const Route *routeOf(const QString &entry) const;

    login::Rights m_rights;
    QHash<QString, QAction *> m_entries;  // menu entries and sub-menus by objectName
    QHash<QString, QAction *> m_popupItems;
    QHash<QString, bool> m_enabled;  // entries guarded by a right: enabled by the last login
    QHash<QString, std::function<QWidget *()>> m_forms;
    QHash<QString, std::function<void()>> m_actions;
};

TMAINFORM &MAINFORM();
