#include "EngineResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initializeVpnTemplates()
{
    Q_INIT_RESOURCE(vpn_templates);
}

namespace EngineResources {

void initialize()
{
    static const bool initialized = (initializeVpnTemplates(), true);
    Q_UNUSED(initialized)
}

} // namespace EngineResources
