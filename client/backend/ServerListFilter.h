#pragma once

#include <QSortFilterProxyModel>
#include <QVector>

// The rows of a server list model that match the search phrase, for the server
// list page. The model answers for all its rows in one call (visibleRows), so a
// keystroke costs one pass over the list, not one call per row.
class ServerListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString phrase READ phrase WRITE setPhrase NOTIFY phraseChanged)

public:
    explicit ServerListFilter(QObject* parent = nullptr);

    QString phrase() const { return m_phrase; }
    void setPhrase(const QString& phrase);

    // The model's row behind a row of the filter; -1 outside.
    Q_INVOKABLE int sourceRow(int row) const;

signals:
    void phraseChanged(const QString& phrase);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void forgetVisibility() { m_visibilityKnown = false; }
    void onSourceModelChanged();
    void updateVisibility() const;

    QString m_phrase;
    // Cached per phrase and model content.
    mutable QVector<bool> m_visible;
    mutable bool m_visibilityKnown = false;
};
