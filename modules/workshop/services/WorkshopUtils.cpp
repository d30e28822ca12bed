#include "WorkshopUtils.h"

#include "AssemblyUtils.h"
#include "PublicUtils.h"
#include "TfrmBaseForm.h"
#include "UserRights.h"

QString WorkshopParam(const QString& code) {
    const QString column = TfrmBaseForm::ParamColumn(code);
    db::Connection* conn = GetConnection();
    if (column.isEmpty() || !conn)
        return {};
    if (code.startsWith(QLatin1Char('1')))
        return GetSQLValue(
            *conn,
            QStringLiteral("SELECT %1 FROM UserParam WHERE CompID = :CompID AND UserID = :UserID")
                .arg(column),
            {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("UserID"), GetUserID()}});
    return GetSQLValue(*conn, QStringLiteral("SELECT %1 FROM SystemParam WHERE CompID = :CompID").arg(column),
                       {{QStringLiteral("CompID"), GetCompID()}});
}

TSettleBillUser LoggedInSettleBillUser() {
    TSettleBillUser u;
    u.CompID = GetCompID();
    u.UserName = GetUserName();
    u.IsManager = IsUserManager();
    u.CanCheckOut = WorkshopParam(QStringLiteral("10008")) == QLatin1String("Y");
    u.CanRPayMent = WorkshopParam(QStringLiteral("10009")) == QLatin1String("Y");
    u.CanRCheckOut = WorkshopParam(QStringLiteral("10010")) == QLatin1String("Y");
    return u;
}

bool UserSeesCost() {
    return MaySeeCostPrices(WorkshopParam(QString::fromLatin1(kSeeCostParam)));
}
