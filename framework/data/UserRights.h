#pragma once

#include <QString>
#include <QStringList>

// Rules about what the logged-in user may see, written once for every window that applies them.

// The function parameter that lets a user who is not a manager see cost prices.
inline constexpr char kSeeCostParam[] = "10003";

// Whether the logged-in user may see cost prices (purchase prices, service costs): a manager
// always, another user when the function's parameter kSeeCostParam is "Y".
bool MaySeeCostPrices(const QString& seeCostParam);

// The shops a user may see in lists and reports: the comma list of the switch 10002 (CanSeeDept)
// when it names any; otherwise every shop for a manager (an empty list), and the user's own shop
// for anyone else. A non-manager without a shop of his own sees none: the list then holds one ID
// that no shop has.
QStringList VisibleShopIDs(const QString& canSeeDept, bool isManager, const QString& ownShop);
