#include "SettleBillHandOver.h"

#include "FunctionRights.h"
#include "TdlgSellBillSelect.h"
#include "TfrmSettleBill_Edit.h"
#include "TfrmVipCardSettleBill_Edit.h"

bool OpenSettleBillOnBehalf(bool walkIn, const QString& params, const SettleBillEditorRun& run) {
    const int function = walkIn ? kWalkInSettleFunction : kCardSettleFunction;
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
    if (kind == 0)
        return false;
    return OpenSettleBillOnBehalf(kind == 1, params, run);
}
