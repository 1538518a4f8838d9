#pragma once

// The exit codes of the service programs; those above 1 are POCO's
// (Poco::Util::Application::ExitCode), as the service framework reports them.
namespace ProgramExit {

constexpr int Ok = 0;
// The command line names no role the program knows.
constexpr int WrongArguments = 1;
// An error escaped the program.
constexpr int InternalError = 70;
// The log file cannot be opened for writing.
constexpr int LogNotWritable = 77;
// The configuration file given is missing or not the program's own.
constexpr int UnusableConfiguration = 78;

} // namespace ProgramExit
