#pragma once

// Header only: the test programs that use it link the data sets.
#include "ClientDataSet.h"
#include "DbError.h"

namespace testsupport {

// Posts the data set; a refusal (an abort) is reported as false.
inline bool Posted(db::ClientDataSet& ds) {
    try {
        ds.post();
        return true;
    } catch (const db::Abort&) {
        return false;
    }
}

} // namespace testsupport
