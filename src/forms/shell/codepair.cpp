/*
 * Pairs a code line edit with a read-only name edit and keeps their shared rules: each change of
 * the code looks up its name in one table from a fixed list, Page Down or Insert opens a search
 * dialog whose pick fills the boxes, and leaving an unknown code empties it with an error. The
 * same look-up, list and key handling are offered as static functions for forms that drive their
 * own boxes. m_nameTooLong carries what lookupName or openLookup found on to checkLeave, which
 * chooses its message by it.
 */
#include "forms/shell/codepair.h"

#include "forms/shell/digits.h"
#include "core/database/nullorder.h"
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/masterdata/services.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/navigation.h"
#include "forms/shell/pickinto.h"
#include "forms/shell/platformbox.h"

#include <QKeyEvent>
#include <algorithm>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <stdexcept>

const QString CodePair::kUnknownCode = QStringLiteral("اين كد موجود نمي باشد.");
const QString CodePair::kNameTooLong = QStringLiteral("نام اين كد بيش از اندازه اين خانه است و در آن جا نمي شود");
const QString CodePair::kNoLatinName = QStringLiteral("Not Found Value");

namespace {
const QString kServices = QStringLiteral("Services");
const QString kServiceGroups = QStringLiteral("Tservices");
const QString kOperators = QStringLiteral("opr");

// Table names match case-insensitively, so "SERVICES" counts as kServices.
bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

// The constructor and nameOf throw for any table outside this list, so only these names reach the
// SQL text that listFor and nameSql build.
const QStringList &CodePair::tables() {
    static const QStringList list{
        QStringLiteral("doctors"),   kServices,                    kServiceGroups,
        QStringLiteral("Organs_m"),  QStringLiteral("vlab_organ"), kOperators,
        QStringLiteral("shift"),     QStringLiteral("d_kasr"),     QStringLiteral("estekhdam"),
        QStringLiteral("madrak"),    QStringLiteral("tbl_HelpType"), QStringLiteral("OrgGroup"),
        QStringLiteral("d_kind_lab"), QStringLiteral("d_ekhtar"),  QStringLiteral("d_elat_moraje"),
        QStringLiteral("d_radioghafy"), QStringLiteral("d_orjance"), QStringLiteral("d_laseh"),
        QStringLiteral("d_tozih"),   QStringLiteral("d_semat"),    QStringLiteral("d_job"),
        QStringLiteral("d_kind_par"), QStringLiteral("bank"),
        QStringLiteral("d_lab_company"),
        QStringLiteral("takhfif"),
    };
    return list;
}

QString CodePair::listFor(const QString &table) {
    // zaban 1 asks the service look-ups for Latin names.
    const bool latin = mastdata().zaban == 1;
    if (same(table, kServices)) return services::dentistryServicesSql(latin);
    if (same(table, kServiceGroups)) return services::dentistryGroupsSql(latin);
    if (same(table, kOperators))
        return QStringLiteral("select code, name || ' ' || coalesce(family, '') as name from opr where active = 1 order by ") + db::nullsLow(QStringLiteral("name"));
    return (QStringLiteral("select code, name from %1 where active = 1 order by ") + db::nullsLow(QStringLiteral("name"))).arg(db::checkedIdentifier(table));
}

// The pair is a child of the code edit, so it is destroyed with it.
CodePair::CodePair(QLineEdit *code, QLineEdit *name, Setup setup)
    : QObject(code), m_code(code), m_name(name), m_setup(std::move(setup)) {
    // The table is checked before any signal or filter is wired, so a refused pair leaves the
    // edits untouched.
    if (!std::any_of(tables().begin(), tables().end(), [&](const QString &t) { return same(t, m_setup.table); }))
        throw std::invalid_argument("CodePair: a table outside the fixed list: " + m_setup.table.toStdString());
    m_name->setReadOnly(true);
    // Tab skips the read-only name box; a click can still reach it.
    m_name->setFocusPolicy(Qt::ClickFocus);
    if (m_setup.digitsOnly)
        acceptDigitsOnly(m_code);
    if (m_setup.next) setNextControl(m_code, m_setup.next);
    m_code->installEventFilter(this);
    // A look-up that fails is handled by platform::guarded rather than escaping the textChanged
    // signal.
    connect(m_code, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { lookupName(); }); });
    // Without a name check, leaving the code is never refused.
    if (m_setup.check != NameCheck::None) exitCheck(m_code, [this] { return checkLeave(); });
}

QString CodePair::nameSql(const QString &table, NameCheck check) {
    // Only ActiveRows adds the active filter; AllRows matches any row with the code.
    const QString active = check == NameCheck::ActiveRows ? QStringLiteral(" and active = 1") : QString();
    if (same(table, kServices)) return services::dentistryServiceNameSql(check == NameCheck::ActiveRows);
    if (same(table, kServiceGroups)) return services::dentistryGroupNameSql(check == NameCheck::ActiveRows);
    if (same(table, kOperators))
        return QStringLiteral("select name || ' ' || coalesce(family, '') as name from opr where code = :code%1").arg(active);
    return QStringLiteral("select name from %1 where code = :code%2").arg(db::checkedIdentifier(table), active);
}

std::optional<QString> CodePair::nameOf(const QString &table, NameCheck check, const QString &code, const QString &sql) {
    // An empty or blank code, or no check, returns none without a query.
    if (code.trimmed().isEmpty() || check == NameCheck::None) return std::nullopt;
    if (!std::any_of(tables().begin(), tables().end(), [&](const QString &t) { return same(t, table); }))
        throw std::invalid_argument("CodePair: a table outside the fixed list: " + table.toStdString());
    // A code its column cannot hold names no row.
    const std::optional<qint64> value = schema::codeValue(table, QStringLiteral("code"), code);
    if (!value) return std::nullopt;
    // A Setup::nameSql, when given, replaces the table's usual query; the code is bound as a
    // number, not as text.
    QSqlQuery q = db::exec(mastdata().Dent, sql.isEmpty() ? nameSql(table, check) : sql, {{QStringLiteral("code"), *value}});
    if (!q.next()) return std::nullopt;
    // Only queries that return an l_name column give a Latin name; a NULL one shows kNoLatinName,
    // which is not empty, so found() still holds.
    const int latin = q.record().indexOf(QStringLiteral("l_name"));
    if (latin >= 0 && mastdata().zaban == 1)
        return q.value(latin).isNull() ? kNoLatinName : q.value(latin).toString();
    return q.value(0).toString();
}

void CodePair::lookupName() {
    const QString code = codeText();
    // With NameCheck::None an empty code still clears the name, while a typed code leaves the name
    // box as it is.
    if (code.isEmpty() || m_setup.check == NameCheck::None) {
        if (code.isEmpty()) m_name->clear();
        return;
    }
    const std::optional<QString> name = nameOf(m_setup.table, m_setup.check, code, m_setup.nameSql);
    // A name the box stores that is longer than its column is not taken cut: the
    // code names nothing the box can hold, and leaving it says so.
    m_nameTooLong = name && m_setup.pickNameOnly && !fitsNameBox(*name);
    if (name && !m_nameTooLong)
        m_name->setText(*name);
    else
        m_name->clear();
}

bool CodePair::fitsNameBox(const QString &name) const { return name.size() <= roomOf(m_name); }

bool CodePair::openLookup() {
    // Setup::listSql overrides the table's usual list.
    const QString list = m_setup.listSql.isEmpty() ? listFor(m_setup.table) : m_setup.listSql;
    std::optional<Tsearch_c::Pick> pick;
    // A failing or cancelled dialog returns false with the boxes unchanged.
    if (!platform::guarded([&] { pick = search_c().Lookup(list, m_setup.listParams); })) return false;
    if (!pick) return false;
    if (m_setup.pickNameOnly) {
        // The picked name is what the box stores: taken whole or refused.
        if (!pickInto({{m_name, pick->name}}, kNameTooLong)) return false;
        // A pick that fits clears the flag an earlier typed code may have set.
        m_nameTooLong = false;
    } else {
        // The code is set first: its textChanged runs lookupName at once, and the picked name set
        // after it replaces the looked-up one.
        m_code->setText(pick->code.toString());
        m_name->setText(pick->name);
    }
    if (m_setup.picked) m_setup.picked(*mastdata().ADOQuery2);
    return true;
}

bool CodePair::checkLeave() {
    // Passes when there is no check, the code is empty, or a name was found for it.
    if (m_setup.check == NameCheck::None || codeText().isEmpty() || found()) return true;
    m_code->clear();
    errore().Show(m_nameTooLong ? kNameTooLong : kUnknownCode);
    // Reset after the message, so the next refusal chooses its message afresh.
    m_nameTooLong = false;
    m_code->setFocus(Qt::OtherFocusReason);
    return false;
}

// Static, so that boxes outside a pair can share the same keys; a true result means the event is
// consumed.
bool CodePair::codeKey(QWidget *code, QEvent *event, const std::function<void()> &lookup) {
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        focusNextControl(code);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
        platform::guarded(lookup);
        return true;
    default:
        return false;
    }
}

bool CodePair::eventFilter(QObject *watched, QEvent *event) {
    // Only events of the code edit are handled here; everything else goes to the default filter.
    if (watched == m_code && codeKey(m_code, event, [this] { openLookup(); })) return true;
    return QObject::eventFilter(watched, event);
}
