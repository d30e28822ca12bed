#include "UserRights.h"

#include "contract/AssemblyUtils.h"

#include <QRegularExpression>

bool MaySeeCostPrices(const QString& seeCostParam) {
    return IsUserManager() || seeCostParam == QLatin1String("Y");
}

QStringList VisibleShopIDs(const QString& canSeeDept, bool isManager, const QString& ownShop) {
    QStringList shops;
    for (const QString& s : canSeeDept.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!s.trimmed().isEmpty() && !shops.contains(s.trimmed()))
            shops << s.trimmed();
    if (!shops.isEmpty() || isManager)
        return shops;
    return {ownShop.trimmed().isEmpty() ? QStringLiteral("\x01") : ownShop.trimmed()};
}
