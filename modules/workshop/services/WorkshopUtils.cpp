/*
 * Reads the logged-in user's switches and the company's settings, and turns the user's visible
 * shops into a shop list, an SQL condition and a filled drop-down. VisibleShopIDs feeds both
 * ShopCondition and FillShopCombo.
 */
#include "WorkshopUtils.h"

#include "AssemblyUtils.h"
#include "DataFillers.h"
#include "PublicUtils.h"
#include "TfrmBaseForm.h"
#include "UserRights.h"

#include <QComboBox>
#include <QRegularExpression>

QString WorkshopParam(const QString& code) {
    // The code is mapped to a column name, which goes into the SQL text because a column cannot be
    // bound. No mapped column or no connection gives empty text.
    const QString column = TfrmBaseForm::ParamColumn(code);
    db::Connection* conn = GetConnection();
    if (column.isEmpty() || !conn)
        return {};
    // Codes starting with 1 are read from the user's own UserParam row; all other codes come from
    // the company's SystemParam row.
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

QStringList VisibleShopIDs() {
    QStringList shops;
    // The switch may use commas or semicolons. Entries are trimmed and blanks dropped, so "S01;
    // S02,," gives S01 and S02.
    for (const QString& s :
         WorkshopParam(QStringLiteral("10002")).split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!s.trimmed().isEmpty())
            shops << s.trimmed();
    // Managers with no list get an empty list, which means every shop.
    if (shops.isEmpty() && !IsUserManager())
        shops << GetLoginDeptID();
    return shops;
}

QString ShopCondition(const QString& column, const QStringList& shops, QVariantMap& params) {
    if (shops.isEmpty())
        return {};
    QStringList names;
    // With shops S01 and S02 this returns " AND DeptID IN (:Shop0, :Shop1)" and adds Shop0=S01 and
    // Shop1=S02 to params.
    for (int i = 0; i < shops.size(); ++i) {
        names << QStringLiteral(":Shop%1").arg(i);
        params.insert(QStringLiteral("Shop%1").arg(i), shops[i]);
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(column, names.join(QStringLiteral(", ")));
}

void FillShopCombo(QComboBox* combo) {
    db::Connection* conn = GetConnection();
    if (!conn || !combo)
        return;
    QVariantMap params{{QStringLiteral("CompID"), GetCompID()}};
    const QString sql =
        QStringLiteral("SELECT DeptID, DeptName FROM Dept WHERE CompID = :CompID AND COALESCE(Disabled, "
                       "'N') <> 'Y' AND IsShop = 'Y'") +
        ShopCondition(QStringLiteral("DeptID"), VisibleShopIDs(), params) +
        QStringLiteral(" ORDER BY DeptID");
    FillCombo(combo, *conn, sql, true, {}, {}, params);
}
