/*
 * Opens a new settle bill for another function's window: the owning function is chosen by walk-in
 * or card and checked, then its own rights go to the editor.
 */
#include "SettleBillHandOver.h"

#include "FunctionRights.h"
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
