#pragma once

#include <QString>

// Rules about what the logged-in user may see, written once for every window that applies them.

// The function parameter that lets a user who is not a manager see cost prices.
inline constexpr char kSeeCostParam[] = "10003";

// Whether the logged-in user may see cost prices (purchase prices, service costs): a manager
// always, another user when the function's parameter kSeeCostParam is "Y".
bool MaySeeCostPrices(const QString& seeCostParam);
