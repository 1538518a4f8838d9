#pragma once

#include <QObject>
#include <QString>

namespace WindowsUtils {

// Switches the IPv6 binding ("ms_tcpip6") of every network adapter on or off
// through "nvspbind.exe" in the application folder, one adapter at a time.
// Logs "Started" when made and "Finished" when destroyed.
class Netadapt : public QObject
{
    Q_OBJECT

public:
    explicit Netadapt(QObject* parent = nullptr);
    ~Netadapt() override;

    void setIpv6Enabled(bool enable);

private:
    // False when nvspbind.exe did not start; the remaining adapters are skipped then.
    bool changeAdapter(const QString& adapterName, bool enable);
    void log(QtMsgType type, const QString& text) const;

    QString m_toolPath;
};

} // namespace WindowsUtils
