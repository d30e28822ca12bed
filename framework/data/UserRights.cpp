/*
 * Turns the logged-in user's manager mark and switch values into the yes/no rules and the visible
 * shop list that windows check.
 */
#include "UserRights.h"

#include "AssemblyUtils.h"
#include "ParamUtils.h"

#include <QRegularExpression>

bool MaySeeCostPrices(const QString& seeCostParam) {
    return IsUserManager() || seeCostParam == QLatin1String("Y");
}

QStringList VisibleShopIDs(const QString& canSeeDept, bool isManager, const QString& ownShop) {
    QStringList shops;
    // Splits on commas and semicolons, trims, and drops blanks and repeats while keeping the
    // order: " S1, S2;S1,," gives S1, S2.
    for (const QString& s : canSeeDept.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!s.trimmed().isEmpty() && !shops.contains(s.trimmed()))
            shops << s.trimmed();
    if (!shops.isEmpty() || isManager)
        return shops;
    // An empty list would mean every shop, so a non-manager never gets one.
    return {ownShop.trimmed().isEmpty() ? QStringLiteral("\x01") : ownShop.trimmed()};
}

QString TBillRights::AuditDenied() const {
    return MayAudit() ? QString() : QStringLiteral("没有审核的权限");
}

QString TBillRights::RefundDenied() const {
    return MayRefund() ? QString() : QStringLiteral("没有退款的权限");
}

QString TBillRights::ReverseAuditDenied() const {
    return MayReverseAudit() ? QString() : QStringLiteral("没有反审的权限");
}

TBillRights LoggedInBillRights() {
    TBillRights r;
    r.IsManager = IsUserManager();
    // A switch counts only when its value is exactly Y.
    r.CanCheckOut = LoggedInParam(QStringLiteral("10008")) == QLatin1String("Y");
    r.CanRPayMent = LoggedInParam(QStringLiteral("10009")) == QLatin1String("Y");
    r.CanRCheckOut = LoggedInParam(QStringLiteral("10010")) == QLatin1String("Y");
    return r;
}
