/*
 * Keeps the theme editor's last opened URL in memory. The constructor reads the stored value, or
 * an empty URL when none is kept. The value goes to the user-scope native settings of the
 * organisation and product only when saveVazorududeSettings is called.
 */
#include "VazorududeSettings.h"

#include "Brand.h"

#include <QSettings>

namespace {

const QString lastOpenedUrlKey = QStringLiteral("Vazorudude/vazorududeLastOpenedUrl");

QSettings userStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Brand::organizationName(),
                     Brand::productName());
}

} // namespace

VazorududeSettings::VazorududeSettings(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VazorududeSettings"));
    m_lastOpenedUrl = userStore().value(lastOpenedUrlKey).toUrl();
}

void VazorududeSettings::setVazorududeLastOpenedUrl(const QUrl& url)
{
    // The same URL again sends no signal; the setter never writes to storage.
    if (m_lastOpenedUrl == url)
        return;
    m_lastOpenedUrl = url;
    emit vazorududeLastOpenedUrlChanged(url);
}

void VazorududeSettings::saveVazorududeSettings()
{
    QSettings store = userStore();
    store.setValue(lastOpenedUrlKey, m_lastOpenedUrl);
    // sync writes the value at once instead of waiting for the settings object to flush.
    store.sync();
}
