#pragma once

#include "PublicUtils.h"
#include "TDeptData.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <QtGlobal>

namespace db {
class Connection;
}

// Departments, shops, depots and employees of the company. A missing row gives an empty text or 0,
// never an error; database errors reach the caller.

QString GetDeptName(db::Connection& conn, int compId, const QString& deptId);
// The shop a department belongs to: the department itself when it is a shop, else the shop of its
// parent. A disabled or missing department on the way, or a ParentID chain that runs in a circle,
// gives an empty result.
QString GetDeptShopID(db::Connection& conn, int compId, const QString& deptId);
// The shop of the employee's department (PERSON_RZBM).
QString GetPersonShopID(db::Connection& conn, int compId, const QString& personId);
// 0 when the department is missing or has no depot.
qint64 GetDeptDepotID(db::Connection& conn, int compId, const QString& deptId);
QString GetDepotName(db::Connection& conn, int compId, qint64 depotId);
// PERSON_ISMANAGER "Y"; empty counts as "N".
bool IsPersonManager(db::Connection& conn, int compId, const QString& personId);

// The entries a shop list offers: the enabled shops (IsShop 'Y'), or the enabled leaf entries of the
// department tree (IsLast 'Y') that the stock module's bills offer.
enum class TShopListKind { Shops, Leaves };

// The statement of the shop list a user may pick from: DeptID and DeptName of the company's entries
// of that kind whose Disabled is not 'Y' (empty counts as 'N'), limited to visibleShops when it is
// not empty, ordered by DeptID. Puts :CompID and the visible shops' parameters into params.
QString VisibleShopsSql(int compId, const QStringList& visibleShops, QVariantMap& params,
                        TShopListKind kind = TShopListKind::Shops);
// " AND <column> IN (:Shop0, ...)" limiting a statement to the shops given, each bound in params;
// empty when shops is empty.
QString ShopInCondition(const QString& column, const QStringList& shops, QVariantMap& params);

// The departments whose Disabled is "N" or empty, ordered by DeptID: DeptID as value, DeptName as
// item.
ChoiceList DeptChoices(db::Connection& conn, int compId);
// The departments without a parent (disabled ones included) in the order the database returns them.
QVector<TDeptData> LoadTopDepts(db::Connection& conn, int compId);
