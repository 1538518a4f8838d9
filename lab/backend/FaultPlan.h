#pragma once

#include <atomic>
#include <string>

// Faults a test asks the lab backend to show, read from a control file that
// only the local machine can write. One fault a line, the first matching line wins:
//
//   stall [PATH]        hold the reply while the line stays in the file (60 s at most)
//   garbage [PATH]      answer 200 with a body that is neither JSON nor XML
//   empty [PATH]        answer 200 with an empty body
//   error CODE [PATH]   answer with that HTTP status and a JSON body without "message"
//
// PATH limits the line to request paths starting with it. A missing or empty
// file means no faults.
class FaultPlan
{
public:
    enum class Kind { None, Stall, Garbage, Empty, Error };

    struct Fault
    {
        Kind kind = Kind::None;
        int status = 200;
    };

    explicit FaultPlan(std::string controlFile) : m_controlFile(std::move(controlFile)) {}

    Fault faultFor(const std::string& path) const;
    // Waits while the plan stalls path; returns as soon as the line goes.
    void holdWhileStalled(const std::string& path) const;
    // Lets every held reply go, for a quick shutdown.
    void releaseStalls() { m_released = true; }

private:
    std::string m_controlFile;
    std::atomic<bool> m_released{false};
};
