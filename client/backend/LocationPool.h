#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Location;

// A group of locations for QML. Holds weak references: a location deleted
// elsewhere reads as null.
class LocationPool : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool expandedMode READ expandedMode WRITE setExpandedMode NOTIFY expandedModeChanged)
    Q_PROPERTY(bool hasSelectedLocation READ hasSelectedLocation NOTIFY hasSelectedLocationChanged)

public:
    explicit LocationPool(QObject* parent = nullptr);

    bool expandedMode() const { return m_expandedMode; }
    void setExpandedMode(bool expanded);
    bool hasSelectedLocation() const { return false; }

    Q_INVOKABLE int size() const { return m_locations.size(); }
    Q_INVOKABLE Location* locationAtIndex(int index) const;
    // Of the first location: empty, and "Not set", for an empty pool.
    Q_INVOKABLE QString countryFlagSource() const;
    Q_INVOKABLE QString countryName() const;

signals:
    void expandedModeChanged(bool expanded);
    void hasSelectedLocationChanged(bool selected);

private:
    QList<QPointer<Location>> m_locations;
    bool m_expandedMode = false;
};
