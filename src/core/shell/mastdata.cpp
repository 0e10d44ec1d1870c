#include "core/shell/mastdata.h"

#include "core/database/schema.h"
#include "core/shell/config.h"
#include "core/shell/dates.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

namespace {
const QString kConnection = QStringLiteral("Dent");

bool truth(const QVariant &v) { return v.toLongLong() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
}  // namespace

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
    Takhfifm->addCalculated(QStringLiteral("vaziat"), [](const DataSet &s, int row) {
        return QVariant(truth(s.value(row, QStringLiteral("active"))) ? QStringLiteral("فعال") : QStringLiteral("غير فعال"));
    });
    Takhfifm->addCalculated(QStringLiteral("C_pay"), [](const DataSet &s, int row) {
        return QVariant(truth(s.value(row, QStringLiteral("pay"))) ? QStringLiteral("برگشت پذير") : QStringLiteral("برگشت ناپذير"));
    });
    connect(ADOQuery5, &DataSet::afterScroll, this, &Tmastdata::ADOQuery5AfterScroll);
}

DataSet *Tmastdata::makeSet(const QString &name) {
    auto *s = new DataSet(this);
    s->setObjectName(name);
    return s;
}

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
    const config::CnfFields cnf = config::parseCnf(ReadFileText(file));
    DbName += cnf.fields[4];
    Dent = db::open(config::connectionParams(cnf, dir), kConnection);
    for (DataSet *s : {ADOQuery1, ADOQuery2, ADOQuery3, ADOQuery4, ADOQuery5, ADOQuery6, Takhfifm, ADOT_Lab})
        s->setDatabase(Dent);
    delete ADOTableE;
    ADOTableE = new QSqlTableModel(this, Dent);
    ADOTableE->setObjectName(QStringLiteral("ADOTableE"));
    ADOTableE->setEditStrategy(QSqlTableModel::OnManualSubmit);
    schema::ensure(Dent);
}

void Tmastdata::OpenQuery(DataSet &set, const QString &sql, const QVariantMap &params) {
    set.close();
    set.open(sql, params);
}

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
    if (ADOQuery1->hasField(QStringLiteral("cash_PreviewFish"))) flag("cash_PreviewFish", cash_PreviewFish);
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

QString Tmastdata::ServerDate() {
    const QString stamp = serverStamp();
    const QDate d = QDate::fromString(stamp.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw db::Error(("the server gave no readable date: " + stamp).toStdString());
    return MiladiToShamsi(d, QLatin1Char('/'));
}

QString Tmastdata::ServerTime() {
    const QString stamp = serverStamp();
    return stamp.mid(11, 5);
}

QString Tmastdata::ReadFileText(const QString &fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, f.errorString()).toStdString());
    return QString::fromUtf8(f.readAll());
}

bool Tmastdata::IsDigitKey(int key) { return key == 8 || key == 13 || (key >= '0' && key <= '9'); }

void Tmastdata::OpenTableE(const QString &table) {
    ADOTableE->setTable(db::checkedIdentifier(table));
    ADOTableE->select();
    while (ADOTableE->canFetchMore()) ADOTableE->fetchMore();
}

void Tmastdata::OpenTakhfifm() { Takhfifm->open(QStringLiteral("select * from Takhfifm")); }
void Tmastdata::OpenLab() { ADOT_Lab->open(QStringLiteral("select * from dent_lab")); }

void Tmastdata::ADOQuery5AfterScroll() {
    if (!showVisits || !showVisits()) return;
    const QVariant pid = ADOQuery5->data(ADOQuery5->index(ADOQuery5->recNo(), 0), Qt::EditRole);
    if (pid.toLongLong() <= 0) return;
    OpenQuery6(QStringLiteral("select rid2 as rid, from_date from d_register where pid = :pid order by rid"),
               {{QStringLiteral("pid"), pid}});
    ADOQuery6->last();
}
