#pragma once

namespace VpnService {

// The request to end the service: Ctrl+C, Ctrl+Break or the stop of the service
// control, which here arrive as SIGINT, SIGQUIT and SIGTERM.
//
// The signals are caught from the moment catchSignals() runs, so a request that
// comes before the wait begins is kept rather than ending the process on the
// spot, and no signal is ever blocked: started programs inherit blocked signals
// but not handlers.
class TerminationRequest
{
public:
    static void catchSignals();
    // Returns once a request has come (at once if one came before).
    static void wait();
};

} // namespace VpnService
