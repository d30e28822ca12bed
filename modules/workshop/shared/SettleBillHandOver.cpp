/*
 * Opens settle bills in their editors for other windows. A stored bill's style picks the card or
 * walk-in editor. New bills go through the owning function's rights check, and a hand-over first
 * asks for the bill kind.
 */
#include "SettleBillHandOver.h"

#include "AssemblyUtils.h"
#include "FunctionRights.h"
#include "PublicUtils.h"
#include "SettleBillRecords.h"
#include "TdlgSellBillSelect.h"
#include "TfrmVipCardSettleBill_Edit.h"

bool OpenSettleBill(const QString& rights, const QString& params, int mode, qint64 billId,
                    const TSettleBillBrowse& steps) {
    db::Connection* conn = GetConnection();
    if (!conn)
        return false;
    // The style is read from the stored bill. Empty text means the bill is no longer stored, so
    // nothing opens.
    const QString style =
        GetSQLValue(*conn,
                    QStringLiteral("SELECT BillStyle FROM SettleBill WHERE CompID = :CompID "
                                   "AND BillID = :BillID"),
                    {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("BillID"), billId}});
    if (style.isEmpty())
        return false;
    return settlebill::IsCardStyle(style) ? EditVipCardSettleBill(rights, params, mode, billId, steps)
                                          : EditSettleBill(rights, params, mode, billId, steps);
}

bool OpenSettleBillOnBehalf(bool walkIn, const QString& params, const SettleBillEditorRun& run) {
    const int function = walkIn ? kWalkInSettleFunction : kCardSettleFunction;
    // The editor gets the owning function's own rights, not those of the asking window.
    if (!MayRunFunction(function))
        return false;
    const QString rights = OwnFunctionRights(function);
    if (run)
        return run(walkIn, rights, params);
    return walkIn ? EditSettleBill(rights, params, 3, 0) : EditVipCardSettleBill(rights, params, 3, 0);
}

bool HandOverToSettleBill(QWidget* owner, const std::function<int()>& askKind, const QString& params,
                          const SettleBillEditorRun& run) {
    const int kind = askKind ? askKind() : AskSellBillKind(owner);
    // An answer of 0 cancels. An answer of 1 opens a walk-in bill (function 40001); any other
    // non-zero answer, for example 2, opens a card bill (40002).
    if (kind == 0)
        return false;
    return OpenSettleBillOnBehalf(kind == 1, params, run);
}
