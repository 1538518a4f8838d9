/*
 * Reads the fault control file anew on each call, so a test changes the faults by rewriting the
 * file while the backend runs. holdWhileStalled polls faultFor until the stall line goes, the time
 * limit passes or releaseStalls is called.
 */
#include "FaultPlan.h"

#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/NumberParser.h>
#include <Poco/Thread.h>

#include <sstream>

FaultPlan::Fault FaultPlan::faultFor(const std::string& path) const
{
    if (m_controlFile.empty() || !Poco::File(m_controlFile).exists())
        return {};
    Poco::FileInputStream stream(m_controlFile);
    std::string line;
    while (std::getline(stream, line)) {
        std::istringstream words(line);
        std::string word, prefix;
        words >> word;
        Fault fault;
        if (word == "stall")
            fault.kind = Kind::Stall;
        else if (word == "garbage")
            fault.kind = Kind::Garbage;
        else if (word == "empty")
            fault.kind = Kind::Empty;
        else if (word == "error") {
            std::string code;
            words >> code;
            // A missing code, one that is not a number, or one outside 400–599 drops the whole
            // line, and later lines are tried.
            if (!Poco::NumberParser::tryParse(code, fault.status) || fault.status < 400 || fault.status > 599)
                continue;
            fault.kind = Kind::Error;
        } else
            continue;
        words >> prefix;
        // A line without PATH leaves prefix empty, which matches every path; "error 503 /v3_2"
        // matches /v3_2/products but not /v3/geoip.
        if (path.compare(0, prefix.size(), prefix) == 0)
            return fault;
    }
    return {};
}

void FaultPlan::holdWhileStalled(const std::string& path) const
{
    // 600 rounds of 100 ms give the 60 s cap.
    const int maxRounds = 600;
    for (int round = 0; round < maxRounds && !m_released && faultFor(path).kind == Kind::Stall; ++round)
        Poco::Thread::sleep(100);
}
