#pragma once

// The system error codes the emulated host reports, with the numbers Windows
// gives them, so that log lines read as they would on Windows.
namespace host {

enum WindowsError : int {
    ErrorSuccess = 0,
    ErrorAccessDenied = 5,
    ErrorWriteFault = 29,
    ErrorInvalidName = 123,
    ErrorModNotFound = 126,
    ErrorProcNotFound = 127,
    ErrorDatabaseDoesNotExist = 1065,
};

// Fills an optional error code out-parameter, as the Windows calls do.
inline void setError(int* errorCode, int value)
{
    if (errorCode)
        *errorCode = value;
}

} // namespace host
