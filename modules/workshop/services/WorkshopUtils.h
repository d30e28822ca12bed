#pragma once

#include "SettleBillPostings.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QComboBox;

// What the workshop's windows read of the logged-in user and company.

// A user switch (10001..10010) or company setting (20001..20012) as text; empty when unset.
QString WorkshopParam(const QString& code);
// The logged-in user with the settle-bill rights (a manager holds every switch).
TSettleBillUser LoggedInSettleBillUser();
// The user sees costs: a manager, or switch 10003 "Y".
bool UserSeesCost();

// Fills a shop drop-down (empty first entry, value DeptID, text DeptName, ordered by DeptID) with the
// company's shops that are not disabled and that the user may choose: those of switch 10002, else
// the login shop for a user who is not a manager, else every shop.
void FillShopCombo(QComboBox* combo);
// The shops the user may see and choose: those of switch 10002, else the login shop for a user who
// is not a manager; empty: every shop.
QStringList VisibleShopIDs();
// " AND <column> IN (:Shop0, ...)" with one bound parameter per shop added to params; empty for no
// shops.
QString ShopCondition(const QString& column, const QStringList& shops, QVariantMap& params);
