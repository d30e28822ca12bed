#pragma once

#include "TPickerFilter.h"
#include "TPickerQuery.h"

#include <QStringList>

namespace db {
class Dialect;
}

// Candidate queries of the pickers. Every value (company, depot, sort, tree node, search text) is
// a bound parameter; search texts match as "contains", case-insensitive, with % _ \ taken literally.

TPickerQuery InventoryPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter);
TPickerQuery DictPickerQuery(const TPickerFilter& filter);
TPickerQuery ClientPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter);
// The company's own vehicle types and the public ones (CompID 0, IsPublic 'Y').
TPickerQuery VehicleTypePickerQuery(const db::Dialect& dialect, const TPickerFilter& filter);
// One row per vehicle; level and prices come from one vehicle type of the same style (same brand
// first, then the company's own before a public one).
TPickerQuery VehiclePickerQuery(const db::Dialect& dialect, const TPickerFilter& filter);
TPickerQuery PersonPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter);
TPickerQuery VipCardPickerQuery(const db::Dialect& dialect, const TPickerFilter& filter);
// The card's header row, and its items each with a selection column XZ starting at 'N'.
TPickerQuery VipCardHeaderQuery(const TPickerFilter& filter);
TPickerQuery VipCardItemPickerQuery(const TPickerFilter& filter);

// The company's enabled shops (IsLast and IsShop 'Y'), ordered by DeptID, limited to the IDs of
// allowedDeptIds when it is not empty: a list of quoted IDs ("'01','02'") as the list-quoting
// helper makes it; each ID is bound as its own parameter.
TPickerQuery ShopPickerQuery(const TPickerFilter& filter, const QString& allowedDeptIds);
// The IDs of a quoted list, quotes removed and doubled quotes undone.
QStringList UnquoteListItems(const QString& list);
