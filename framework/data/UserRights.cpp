#include "UserRights.h"

#include "contract/AssemblyUtils.h"

bool MaySeeCostPrices(const QString& seeCostParam) {
    return IsUserManager() || seeCostParam == QLatin1String("Y");
}
