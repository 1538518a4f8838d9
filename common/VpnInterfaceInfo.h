#pragma once

#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

// The machine's VPN network interfaces, from the interface list that
// "route print" shows, and the start-up report of them.
class VpnInterfaceInfo : public QObject
{
    Q_OBJECT

public:
    explicit VpnInterfaceInfo(QObject* parent = nullptr);

    // Reads the interface list again; tapOnly keeps only TAP-Windows adapters.
    // The loopback interface is never listed.
    void refresh(bool tapOnly);
    bool isEmpty() const { return m_interfaces.isEmpty(); }
    // Pairs of interface name and index.
    const QVector<QPair<QString, int>>& interfaces() const { return m_interfaces; }

    // Logs the interfaces found and the supported protocols.
    void report() const;

private:
    void addInterface(const QString& line);
    void log(QtMsgType type, const QString& text) const;

    QVector<QPair<QString, int>> m_interfaces;
    bool m_tapOnly = true;
};
