#pragma once

#include "MemberListOptions.h"

// "过期项目统计": the items of activated project cards, not erased, whose own end date lies within the
// horizon (ExpiryCondition), one row per card item with its counts allowed, used and left; the search
// over the holder's name, mobile and spell code. Mode 1: the dialog's condition instead of the search
// and the end date. Order: card number, item.
ReportStatement ExpiredServicesStatement(const db::Dialect& dialect, const MemberListOptions& options);
