/*
 * Keeps two flags in a settings store of their own, named after the product. They are loaded once
 * at construction, and both are written back and synced whenever a setter changes either one.
 */
#include "StatusSettings.h"

#include "Brand.h"

namespace {

const QString killswitchKey = QStringLiteral("Protection/killswitchActivated");
const QString dnsKey = QStringLiteral("Protection/dnsActivated");

} // namespace

StatusSettings::StatusSettings(QObject* parent) : QuickSettings(applicationName(), parent)
{
    setObjectName(QStringLiteral("StatusSettings"));
    // A missing key reads as false.
    m_killswitchActivated = store().value(killswitchKey, false).toBool();
    m_dnsActivated = store().value(dnsKey, false).toBool();
}

QString StatusSettings::applicationName()
{
    return QStringLiteral("%1-status").arg(Brand::productName());
}

void StatusSettings::setKillswitchActivated(bool value)
{
    change(m_killswitchActivated, value);
}

void StatusSettings::setDnsActivated(bool value)
{
    change(m_dnsActivated, value);
}

// Both keys are written, not only the changed one, and synced at once, so the store matches memory
// even if the process ends right after.
void StatusSettings::change(bool& member, bool value)
{
    if (member == value)
        return;
    member = value;
    store().setValue(killswitchKey, m_killswitchActivated);
    store().setValue(dnsKey, m_dnsActivated);
    store().sync();
}
