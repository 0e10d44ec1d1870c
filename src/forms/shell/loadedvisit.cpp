#include "forms/shell/loadedvisit.h"

#include <QLineEdit>

namespace {
std::optional<qint64> digitsOf(const QString &text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}
}  // namespace

LoadedVisit::LoadedVisit(QLineEdit *box, Loader load)
    : QObject(box), numberOf(digitsOf), m_box(box), m_load(std::move(load)) {
    setObjectName(QStringLiteral("LoadedVisit"));
}

void LoadedVisit::loaded(qint64 rid) {
    if (rid == m_rid) return;
    m_rid = rid;
    emit changed(rid);
}

std::optional<qint64> LoadedVisit::typed() const { return numberOf(m_box->text()); }

bool LoadedVisit::typedIsLoaded() const {
    const auto n = typed();
    return m_rid != 0 && n && *n == m_rid;
}

std::optional<qint64> LoadedVisit::forWriting() {
    if (typedIsLoaded()) return m_rid;
    // Another number, or none, stands in the box: what it names is shown now and
    // nothing is written for it on this press.
    if (m_box->text().trimmed().isEmpty() || !m_load(m_box->text())) forget();
    return std::nullopt;
}

std::optional<qint64> LoadedVisit::forOpening() {
    if (m_box->text().trimmed().isEmpty()) return 0;
    return forWriting();
}
