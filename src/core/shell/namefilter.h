#pragma once
// A filter over a list's "name" column as typed: rows whose name contains the
// typed text anywhere, ي/ی and ك/ک taken as one letter (textfold). No SQL: the
// list stays loaded and only the view changes.

#include <QSortFilterProxyModel>

class NameFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit NameFilterProxy(QObject *parent = nullptr);

    // The typed text; empty shows every row.
    void setFilterText(const QString &text);
    QString filterText() const { return m_text; }

    // The source column whose header reads name (without regard to case), or -1.
    int sourceColumn(const QString &name) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_text;
};
