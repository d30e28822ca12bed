#include "RuleOutcomes.h"

#include "IModuleForm.h"
#include "MessageBoxes.h"

bool ShowOutcome(const TRuleOutcome& outcome) {
    switch (outcome.kind) {
    case TRuleOutcome::Kind::None:
        return true;
    case TRuleOutcome::Kind::Information:
        ShowInfoBox(outcome.text);
        return false;
    case TRuleOutcome::Kind::Warning:
        ShowWarningBox(outcome.text);
        return false;
    case TRuleOutcome::Kind::Question:
        return ShowYesNoBox(outcome.text);
    }
    return false;
}

void RunAsking(const std::function<TRuleOutcome(bool confirmed)>& rule) {
    TRuleOutcome outcome = rule(false);
    if (outcome.isQuestion()) {
        if (!ShowOutcome(outcome))
            return;
        outcome = rule(true);
    }
    ShowOutcome(outcome);
}

bool ShowRefusalNotice(quint8 kind, const QString& text) {
    if (kind != nkRefusal && kind != nkWarning)
        return false;
    ShowOutcome(kind == nkWarning ? TRuleOutcome::Warning(text) : TRuleOutcome::Refusal(text));
    return true;
}
