#pragma once

#include "StateWords.h"
#include "TRuleOutcome.h"

#include <QString>

namespace db {
class ClientDataSet;
}

// How a list keeps a bill's state and tells that it is past "在制".
struct DraftStyle {
    QString stateColumn = QStringLiteral("OrderState");
    bool warning = false; // refused as a warning rather than as information
    // The refusal: %1 the bill's noun, %2 the action.
    QString refusal = QStringLiteral("该%1不是\"在制\"状态，不允许%2！");
};

// The refusal of action on a bill past "在制", e.g. "该单据不是"在制"状态，不允许编辑！".
QString DraftRefusal(const QString& noun, const QString& action, const DraftStyle& style = {});

// Whether the current bill of head may still be edited or deleted: none without a current bill or on
// "在制"; otherwise the refusal DraftRefusal.
TRuleOutcome DraftChangeRefusal(const db::ClientDataSet& head, const QString& noun, const QString& action,
                                const DraftStyle& style = {});
