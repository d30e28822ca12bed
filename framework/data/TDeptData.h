#pragma once

#include <QMetaType>
#include <QString>

// The record a node of a department tree carries. The root node holds its caption
// "所有门店/部门" as DeptID and empty texts elsewhere; pickers recognise the root by that DeptID.
struct TDeptData {
    QString DeptID;
    QString DeptName;
    QString Disabled;
    QString ParentID;
    QString IsShop;
    QString IsLast;
};

Q_DECLARE_METATYPE(TDeptData)
