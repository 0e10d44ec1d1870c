#pragma once
// The data module: owner of the one database connection, the shared data sets,
// the settings copies and the helpers every form calls.

#include "core/database/dataset.h"
#include "core/database/db.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <functional>
#include <optional>

class Tmastdata : public QObject {
    Q_OBJECT
public:
    explicit Tmastdata(QObject *parent = nullptr);

    // The creation step: connect from "ci.cnf" in folder, then load the settings row.
    // A failure is handed to the error box (set by the shell) and creation goes on.
    void DataModuleCreate(const QString &folder = QString());

    // Reads folder/ci.cnf, opens Dent on what it names and brings its structure up
    // to date. Throws db::Error with a message naming the file or the server: a
    // Persian line saying what failed and what to check, the driver's words below.
    // An empty or cut "ci.cnf" is refused before any database is opened or made.
    void ConnectDatabase(const QString &folder = QString());

    // Runs a SELECT with bound values on the shared data set n (1..6).
    void OpenQuery1(const QString &sql, const QVariantMap &params = {}, DataSet::Fetch fetch = DataSet::Fetch::All) {
        OpenQuery(*ADOQuery1, sql, params, fetch);
    }
    void OpenQuery2(const QString &sql, const QVariantMap &params = {}, DataSet::Fetch fetch = DataSet::Fetch::All) {
        OpenQuery(*ADOQuery2, sql, params, fetch);
    }
    void OpenQuery3(const QString &sql, const QVariantMap &params = {}, DataSet::Fetch fetch = DataSet::Fetch::All) {
        OpenQuery(*ADOQuery3, sql, params, fetch);
    }
    void OpenQuery4(const QString &sql, const QVariantMap &params = {}, DataSet::Fetch fetch = DataSet::Fetch::All) {
        OpenQuery(*ADOQuery4, sql, params, fetch);
    }
    void OpenQuery5(const QString &sql, const QVariantMap &params = {}, DataSet::Fetch fetch = DataSet::Fetch::All) {
        OpenQuery(*ADOQuery5, sql, params, fetch);
    }
    void OpenQuery6(const QString &sql, const QVariantMap &params = {}, DataSet::Fetch fetch = DataSet::Fetch::All) {
        OpenQuery(*ADOQuery6, sql, params, fetch);
    }

    // Today as ShamsiDate10 ("1403/05/07") and the time "hh:mm", asked of the database at every call.
    QString ServerDate();
    QString ServerTime();

    static QString ReadFileText(const QString &fileName);  // throws db::Error when unreadable
    static bool IsDigitKey(int key);                        // Backspace, Enter, "0".."9"

    // Re-reads the settings row into the copies below (also used by the creation step).
    void LoadSettings();

    QSqlDatabase Dent;
    DataSet *ADOQuery1, *ADOQuery2, *ADOQuery3, *ADOQuery4, *ADOQuery5, *ADOQuery6;
    DataSet *Takhfifm;   // "select * from Takhfifm" with vaziat and C_pay
    DataSet *ADOT_Lab;   // the table "dent_lab"
    QSqlTableModel *ADOTableE = nullptr;  // table named at run time by its users

    // Opens ADOTableE on a table of the caller's fixed list.
    void OpenTableE(const QString &table);
    void OpenTakhfifm();
    void OpenLab();

    // Public fields.
    int SearchOk = 0;
    int zaban = 0;
    int doctor_statuse = 0;
    int cash = 0;
    int t_tarefeh = 0;
    int bimeh = 0;
    int cash_bon = 0;
    int cash_check = 0;
    int cash_direct = 0;
    int cash_fish = 0;
    int cash_PreviewFish = 0;
    QString SqlText;
    QString OprName;
    QString date_search = QStringLiteral("  /  /  ");
    QString date_nobat = QStringLiteral("  /  /  ");
    QString n_clinic = QStringLiteral("كلينيك دندانپزشكي");
    QString DbName;
    int c_moayeneh = 0;
    int OprCode = 0;
    int c_doc = 0;
    int RepMode = 0;
    QString LookupTable;
    // The account the day's cash is deposited to, offered by the daily cash account.
    QString def_hesab;
    // Visibility of reception's internal-file-number panel as the settings row gives
    // it; unset when the row could not be read (the panel keeps its design state).
    std::optional<bool> rid_temp;

    // Where the creation step's failure goes (the platform's error box); tests and
    // the shell set it.
    std::function<void(const QString &)> errorBox;

    // While set and returning true, moving in ADOQuery5 lists the visits of the
    // highlighted patient in ADOQuery6 (the patient search sets it).
    std::function<bool()> showVisits;
    // What a move in ADOQuery5 does. It reads the database, so the patient search
    // connects it to ADOQuery5's afterScroll where it can run it through the
    // forms' guard.
    void ADOQuery5AfterScroll();

private:
    void OpenQuery(DataSet &set, const QString &sql, const QVariantMap &params, DataSet::Fetch fetch = DataSet::Fetch::All);
    QString serverStamp();
    DataSet *makeSet(const QString &name);
};

// The one data module of the program, made on first use.
Tmastdata &mastdata();
