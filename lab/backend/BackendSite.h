#pragma once

#include "FaultPlan.h"
#include "FeedbackStore.h"
#include "LabData.h"

#include <string>

// Everything the request handlers of the lab backend share: its data, the
// tokens it accepts, the faults a test asked for and where feedback goes.
struct BackendSite
{
    LabData data;
    std::string validationToken;
    std::string feedbackToken;
    // A feed file that replaces the one made from the data while it exists.
    std::string feedOverrideFile;
    FaultPlan faults;
    FeedbackStore feedback;
};
