/*
 * Filters a server list model by a search phrase. Instead of asking once per row, it asks the
 * source model once for a vector of visibility flags. That vector is cached until the phrase
 * changes or the source model says rows are about to be inserted, removed, reset or laid out
 * again. Dynamic filtering is off, so changed data alone does not refilter.
 */
#include "ServerListFilter.h"

#include "ServerListModel.h"

#include <QMetaObject>

ServerListFilter::ServerListFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setObjectName(QStringLiteral("ServerListFilter"));
    setDynamicSortFilter(false);
    connect(this, &QSortFilterProxyModel::sourceModelChanged, this, &ServerListFilter::onSourceModelChanged);
}

void ServerListFilter::setPhrase(const QString& phrase)
{
    if (phrase == m_phrase)
        return;
    m_phrase = phrase;
    // The cache has to be dropped before invalidateFilter(), because that call runs
    // filterAcceptsRow() again straight away.
    forgetVisibility();
    invalidateFilter();
    emit phraseChanged(phrase);
}

int ServerListFilter::sourceRow(int row) const
{
    // A row outside the filter gives an invalid index, which maps to an invalid source index whose
    // row is -1.
    return mapToSource(index(row, 0)).row();
}

// The "about to" signals come before the proxy reads the changed rows.
void ServerListFilter::onSourceModelChanged()
{
    // Dropped first, so a cache made for the old model is never read for the new one. With no
    // model, the cache simply stays unknown.
    forgetVisibility();
    QAbstractItemModel* model = sourceModel();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &ServerListFilter::forgetVisibility);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ServerListFilter::forgetVisibility);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ServerListFilter::forgetVisibility);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &ServerListFilter::forgetVisibility);
}

bool ServerListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // A phrase of only whitespace shows every row without asking the model.
    if (m_phrase.trimmed().isEmpty())
        return true;
    if (!m_visibilityKnown)
        updateVisibility();
    // Rows beyond the vector are shown. For example, if the model answered with an empty vector,
    // every row passes.
    return sourceRow >= m_visible.size() || m_visible.at(sourceRow);
}

void ServerListFilter::updateVisibility() const
{
    m_visibilityKnown = true;
    // A ServerListModel is asked directly and returns the flags as a vector.
    if (const auto* model = qobject_cast<const ServerListModel*>(sourceModel())) {
        m_visible = model->visibleRows(m_phrase);
        return;
    }
    // A model written in QML answers with a list.
    m_visible.clear();
    QVariant rows;
    // If the call fails, the vector stays empty and every row passes. The cache still counts as
    // known, so the call is not retried until the cache is forgotten.
    if (!QMetaObject::invokeMethod(sourceModel(), "visibleRows", Q_RETURN_ARG(QVariant, rows),
                                   Q_ARG(QVariant, m_phrase)))
        return;
    const QVariantList list = rows.toList();
    m_visible.reserve(list.size());
    for (const QVariant& shown : list)
        m_visible.append(shown.toBool());
}
