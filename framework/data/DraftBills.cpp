/*
 * Builds the refusal for a bill whose state is past in-work, and judges whether head's current
 * bill may still change; an empty outcome means it may.
 */
#include "DraftBills.h"

#include "ClientDataSet.h"

QString DraftRefusal(const QString& noun, const QString& action, const DraftStyle& style) {
    return style.refusal.arg(noun, action);
}

TRuleOutcome DraftChangeRefusal(const db::ClientDataSet& head, const QString& noun, const QString& action,
                                const DraftStyle& style) {
    // With no current bill there is nothing to refuse.
    if (!head.active() || head.isEmpty() || head.value(style.stateColumn).toString() == billstate::kInWork)
        return {};
    const QString text = DraftRefusal(noun, action, style);
    // style.warning decides whether the refusal comes as a warning or as a plain refusal.
    return style.warning ? TRuleOutcome::Warning(text) : TRuleOutcome::Refusal(text);
}
