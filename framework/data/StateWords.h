#pragma once

#include <QString>
#include <QVariantMap>

// The words documents keep in their state columns (State, BillState, OrderState), as the tables
// store them. Every statement, check and filter that names a state takes it from here.
namespace billstate {

inline const QString kInWork = QStringLiteral("在制");     // still being edited
inline const QString kAudited = QStringLiteral("审核");    // audited, not yet posted
inline const QString kOnAccount = QStringLiteral("入帐");  // posted (issued, on account)
inline const QString kSettled = QStringLiteral("收讫");    // paid in full by the customer
inline const QString kPaidOut = QStringLiteral("付讫");    // paid in full to the supplier
inline const QString kSuspended = QStringLiteral("挂起");  // a settle bill put aside
inline const QString kWrittenOff = QStringLiteral("冲销"); // a settle bill written off

// Every word above under the parameter name statements give it (:InWork, :Audited, :OnAccount,
// :Settled, :PaidOut, :Suspended, :WrittenOff); Query::bindNamed binds those a statement names.
inline QVariantMap Params() {
    return {{QStringLiteral("InWork"), kInWork},        {QStringLiteral("Audited"), kAudited},
            {QStringLiteral("OnAccount"), kOnAccount},  {QStringLiteral("Settled"), kSettled},
            {QStringLiteral("PaidOut"), kPaidOut},      {QStringLiteral("Suspended"), kSuspended},
            {QStringLiteral("WrittenOff"), kWrittenOff}};
}

} // namespace billstate
