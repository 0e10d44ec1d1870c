/*
 * Holds the program's one shared database connection, its named data sets and table model, and the
 * clinic settings read from d_tanzimat. DataModuleCreate connects using the ci.cnf file of the
 * given folder and then loads the settings. ConnectDatabase binds every data set and a fresh
 * ADOTableE to the new connection, so it must run before any of them is opened. ServerDate and
 * ServerTime take the database server's clock rather than the workstation's.
 */
#include "core/shell/mastdata.h"

#include "core/database/schema.h"
#include "core/database/nullorder.h"
#include "core/shell/config.h"
#include "core/shell/dates.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

namespace {
const QString kConnection = QStringLiteral("Dent");

// A name or path inside Persian text, quoted and kept in its own left-to-right order.
QString isolated(const QString &text) { return QStringLiteral("\"\u2066%1\u2069\"").arg(text); }

QString invalidCnfText(const QString &file) {
    return QStringLiteral("فايل تنظيم اتصال %1 معتبر نيست و به هيچ بانك اطلاعاتي وصل نشد.\n"
                          "يك سطر معتبر پنج بخش دارد كه با \"-\" از هم جدا مي شوند و با \"*\" تمام مي شود، مانند:\n"
                          "\u20660----dent*\u2069   (بانك اطلاعاتي dent.db در همين پوشه)\n"
                          "\u20661-server:5432-user--dent*\u2069   (بانك dent روي سرور PostgreSQL)")
        .arg(isolated(file));
}

// A nonzero number or the text "true" in any case is true; NULL, "", "0" and "false" are false.
bool truth(const QVariant &v) { return v.toLongLong() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
}  // namespace

// Made on first use and never deleted; it has no parent.
Tmastdata &mastdata() {
    static Tmastdata *instance = new Tmastdata;
    return *instance;
}

Tmastdata::Tmastdata(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("mastdata"));
    ADOQuery1 = makeSet(QStringLiteral("ADOQuery1"));
    ADOQuery2 = makeSet(QStringLiteral("ADOQuery2"));
    ADOQuery3 = makeSet(QStringLiteral("ADOQuery3"));
    ADOQuery4 = makeSet(QStringLiteral("ADOQuery4"));
    ADOQuery5 = makeSet(QStringLiteral("ADOQuery5"));
    ADOQuery6 = makeSet(QStringLiteral("ADOQuery6"));
    Takhfifm = makeSet(QStringLiteral("Takhfifm"));
    ADOT_Lab = makeSet(QStringLiteral("ADOT_Lab"));
    // Calculated columns: each row's status and payment kind are derived from its active and pay
    // columns through truth.
    Takhfifm->addCalculated(QStringLiteral("vaziat"), [](const DataSet &s, int row) {
        return QVariant(truth(s.value(row, QStringLiteral("active"))) ? QStringLiteral("فعال") : QStringLiteral("غير فعال"));
    });
    Takhfifm->addCalculated(QStringLiteral("C_pay"), [](const DataSet &s, int row) {
        return QVariant(truth(s.value(row, QStringLiteral("pay"))) ? QStringLiteral("برگشت پذير") : QStringLiteral("برگشت ناپذير"));
    });
}

DataSet *Tmastdata::makeSet(const QString &name) {
    auto *s = new DataSet(this);
    s->setObjectName(name);
    return s;
}

// zaban is reset first so it is 0 even when connecting fails; settings load only after a
// successful connection, and an exception is not shown when no errorBox is set.
void Tmastdata::DataModuleCreate(const QString &folder) {
    zaban = 0;
    try {
        ConnectDatabase(folder);
        LoadSettings();
    } catch (const std::exception &e) {
        if (errorBox) errorBox(QString::fromStdString(e.what()));
    }
}

void Tmastdata::ConnectDatabase(const QString &folder) {
    const QString dir = folder.isEmpty() ? QDir::currentPath() : folder;
    const QString file = QDir(dir).absoluteFilePath(QStringLiteral("ci.cnf"));
    QString text;
    try {
        text = ReadFileText(file);
    } catch (const db::Error &e) {
        throw db::Error(QStringLiteral("فايل تنظيم اتصال %1 خوانده نشد. اين فايل بايد در پوشه برنامه باشد.\n%2")
                            .arg(isolated(file), QString::fromUtf8(e.what())),
                        QString::fromUtf8(e.what()));
    }
    const config::CnfFields cnf = config::parseCnf(text);
    if (!cnf.complete) throw db::Error(invalidCnfText(file), QString());
    DbName += cnf.fields[4];
    const db::ConnectionParams params = config::connectionParams(cnf, dir);
    try {
        Dent = db::open(params, kConnection);
    } catch (const db::Error &e) {
        // The driver's own text comes from the error's detail when it has one, else from its
        // message; both the user text and the new detail carry it.
        const QString driver = e.detail.isEmpty() ? QString::fromUtf8(e.what()) : e.detail;
        // An empty host means a file database, so the message names the SQLite file; otherwise it
        // names the server and where the password comes from.
        const QString first =
            params.host.isEmpty()
                ? QStringLiteral("بانك اطلاعاتي %1 باز نشد. فايل %2 و نام بانك در آن را بررسي كنيد.")
                      .arg(isolated(params.sqliteFile), isolated(file))
                : QStringLiteral("اتصال به بانك اطلاعاتي %1 روي سرور %2 برقرار نشد. فايل %3، نام سرور در آن، "
                                 "و كلمه عبور در PGPASSWORD يا فايل كلمه عبور را بررسي كنيد.")
                      .arg(isolated(params.database), isolated(cnf.server()), isolated(file));
        throw db::Error(first + QLatin1Char('\n') + driver, driver);
    }
    for (DataSet *s : {ADOQuery1, ADOQuery2, ADOQuery3, ADOQuery4, ADOQuery5, ADOQuery6, Takhfifm, ADOT_Lab})
        s->setDatabase(Dent);
    // The previous model is destroyed and a new one bound to the new connection, so calling
    // ConnectDatabase again leaves no model on the old one.
    delete ADOTableE;
    ADOTableE = new QSqlTableModel(this, Dent);
    ADOTableE->setObjectName(QStringLiteral("ADOTableE"));
    ADOTableE->setEditStrategy(QSqlTableModel::OnManualSubmit);
    schema::ensure(Dent);
}

void Tmastdata::OpenQuery(DataSet &set, const QString &sql, const QVariantMap &params, DataSet::Fetch fetch) {
    set.close();
    set.open(sql, params, fetch);
}

// Every setting gets its default first; only non-NULL values of d_tanzimat override them, and an
// empty table keeps all defaults.
void Tmastdata::LoadSettings() {
    zaban = doctor_statuse = cash = t_tarefeh = bimeh = 0;
    cash_bon = cash_check = cash_direct = cash_fish = cash_PreviewFish = 0;
    c_doc = c_moayeneh = 0;
    date_search = date_nobat = QStringLiteral("  /  /  ");
    n_clinic = QStringLiteral("كلينيك دندانپزشكي");
    def_hesab.clear();

    OpenQuery1(QStringLiteral("select * from d_tanzimat"));
    if (ADOQuery1->isEmpty()) return;
    auto col = [this](const char *name) { return ADOQuery1->field(QLatin1String(name)); };
    auto flag = [&](const char *name, int &target) {
        const QVariant v = col(name);
        if (!v.isNull()) target = truth(v) ? 1 : 0;
    };
    auto text = [&](const char *name, QString &target) {
        const QVariant v = col(name);
        if (!v.isNull()) target = v.toString();
    };
    flag("zaban", zaban);
    // c_doc is read only when doctor_statuse is 1; otherwise it keeps 0.
    if (const QVariant v = col("doctor_statuse"); !v.isNull()) {
        doctor_statuse = truth(v) ? 1 : 0;
        if (doctor_statuse == 1) c_doc = col("c_doc").toInt();
    }
    text("date_search", date_search);
    flag("cash", cash);
    flag("t_tarefeh", t_tarefeh);
    text("date_nobat", date_nobat);
    flag("bimeh", bimeh);
    if (const QVariant v = col("c_moayeneh"); !v.isNull()) c_moayeneh = v.toInt();
    flag("cash_bon", cash_bon);
    flag("cash_check", cash_check);
    flag("cash_direct", cash_direct);
    text("n_clinic", n_clinic);
    flag("cash_fish", cash_fish);
    // cash_PreviewFish is the one column checked for existence before reading; the others are read
    // directly.
    if (ADOQuery1->hasField(QStringLiteral("cash_PreviewFish"))) flag("cash_PreviewFish", cash_PreviewFish);
    // Read without a NULL check: truth turns NULL into false.
    rid_temp = truth(col("rid_temp"));
    text("def_hesab", def_hesab);
    ADOQuery1->close();
}

QString Tmastdata::serverStamp() {
    const QString sql = db::dialectOf(Dent) == db::Dialect::Postgres
                            ? QStringLiteral("SELECT to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')")
                            : QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    return db::scalar(Dent, sql).toString();
}

// Example: a stamp starting "2024-07-28" gives "1403/05/07"; a stamp that is not a date throws
// instead of giving an empty text.
QString Tmastdata::ServerDate() {
    const QString stamp = serverStamp();
    const QDate d = QDate::fromString(stamp.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw db::Error(("the server gave no readable date: " + stamp).toStdString());
    return MiladiToShamsi(d, QLatin1Char('/'));
}

QString Tmastdata::ServerTime() {
    const QString stamp = serverStamp();
    // Characters 11 to 15 of "2024-07-28 09:05:33" give "09:05".
    return stamp.mid(11, 5);
}

QString Tmastdata::ReadFileText(const QString &fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, f.errorString()).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Key codes 8 (backspace) and 13 (carriage return) pass along with the digits.
bool Tmastdata::IsDigitKey(int key) { return key == 8 || key == 13 || (key >= '0' && key <= '9'); }

// A failed select is retried once, only after a lost connection that has been reopened; any other
// failure throws.
void Tmastdata::OpenTableE(const QString &table) {
    ADOTableE->setTable(db::checkedIdentifier(table));
    if (!ADOTableE->select()) {
        const QString doing = QStringLiteral("SELECT * FROM ") + table;
        try {
            db::raise(Dent, ADOTableE->lastError(), doing);
        } catch (const db::ConnectionLost &) {
            if (!Dent.isOpen()) throw;  // not reopened: the user repeats later
            // Reopened: a read may run once more.
            if (!ADOTableE->select()) db::raise(Dent, ADOTableE->lastError(), doing);
        }
    }
    while (ADOTableE->canFetchMore()) ADOTableE->fetchMore();
}

void Tmastdata::OpenTakhfifm() { Takhfifm->open(QStringLiteral("select * from Takhfifm")); }
void Tmastdata::OpenLab() { ADOT_Lab->open(QStringLiteral("select * from dent_lab")); }

// Runs only when showVisits is set and returns true. Column 0 of the current row is taken as the
// patient id; an id of 0 or less, or one that is not numeric, opens nothing. ADOQuery6 is left on
// its last row, the highest rid under this ordering.
void Tmastdata::ADOQuery5AfterScroll() {
    if (!showVisits || !showVisits()) return;
    const QVariant pid = ADOQuery5->data(ADOQuery5->index(ADOQuery5->recNo(), 0), Qt::EditRole);
    if (pid.toLongLong() <= 0) return;
    OpenQuery6(QStringLiteral("select rid2 as rid, from_date from d_register where pid = :pid order by ") +
                   db::nullsLow(QStringLiteral("rid")),
               {{QStringLiteral("pid"), pid}});
    ADOQuery6->last();
}
