#pragma once

// The engine's compiled-in resources (the OpenVPN and stunnel templates). They
// live in a static library, so they are registered explicitly before first use.
namespace EngineResources {

void initialize();

} // namespace EngineResources
