#pragma once

// Starting the client with the user's session: one value, named after the
// client's executable, under the user's Run registry key.
namespace AutoStart {

// True when the value holds the client's quoted path exactly.
bool isEnabled();
// Writes or removes the value; returns the state read back.
bool setEnabled(bool enable);

} // namespace AutoStart
