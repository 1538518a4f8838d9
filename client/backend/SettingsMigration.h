#pragma once

// Start-up work on the settings store that must happen before the user
// interface exists.
namespace SettingsMigration {

// Fills an empty store from the store of the client's previous name, "Keltra",
// then sets Qt's scale environment from the scale the user stored.
void run();

} // namespace SettingsMigration
