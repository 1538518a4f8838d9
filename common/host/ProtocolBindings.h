#pragma once

#include <QString>

namespace host {

// Which network components (protocols such as "ms_tcpip6") are bound to which
// adapter: $WINHOST_ROOT/bindings.ini, one group per adapter GUID, one value
// per component switched (see winhost/README.md). A binding never switched is on.
class ProtocolBindings
{
public:
    static QString file();
    // Component ids are letters, digits and "_", as "ms_tcpip6".
    static bool isValidComponentId(const QString& componentId);
    static bool isEnabled(const QString& adapterGuid, const QString& componentId);
    static bool setEnabled(const QString& adapterGuid, const QString& componentId, bool enabled);
};

} // namespace host
