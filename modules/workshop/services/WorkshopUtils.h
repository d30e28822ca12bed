#pragma once

#include "SettleBillPostings.h"

#include <QString>

// What the workshop's windows read of the logged-in user and company.

// A user switch (10001..10010) or company setting (20001..20012) as text; empty when unset.
QString WorkshopParam(const QString& code);
// The logged-in user with the settle-bill rights (a manager holds every switch).
TSettleBillUser LoggedInSettleBillUser();
// The user sees costs: a manager, or switch 10003 "Y".
bool UserSeesCost();
