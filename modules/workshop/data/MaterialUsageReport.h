#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The material usage count (材料使用次数统计): how many work-order lines used each numbered material,
// beside the uses the material allows; per material, per material and work item, or per material and
// work class. Every work order of the company counts (no period, shop or audit condition).
struct MaterialUsageOptions {
    enum Grouping { ByMaterial = 0, ByMaterialAndItem = 1, ByMaterialAndClass = 2 };

    int CompID = 0;
    // The search (material number, goods code or name) holds in both modes; mode 1 adds the dialog's
    // condition on the result's columns.
    ReportFilter Filter;
    Grouping GroupBy = ByMaterial;
};

// CompID, MaterialID, InvCode, InvName, InvStd, InvClass, InvStyle, UseTimes, WorkServiceID,
// ServiceName, ServiceType, CountTimes; the columns not grouped are blank. Ordered by MaterialID.
ReportStatement MaterialUsageStatement(const db::Dialect& dialect, const MaterialUsageOptions& options);
