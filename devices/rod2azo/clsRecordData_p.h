#pragma once

// Library-internal: one row of a bunch as handed out.

#include "clsIDData_p.h"
#include "clsTimeData_p.h"

#include <memory>

// One row of a bunch: the ID and the time of the same rank. Both are the
// bunch's own entries, not copies: a change made through them changes the
// bunch.
class clsRecordData {
public:
    std::shared_ptr<clsIDData> IDData;
    std::shared_ptr<clsTimeData> TimeData;
};
