#include "RuleOutcomes.h"

#include "IModuleForm.h"
#include "MessageBoxes.h"

// Only None and a Yes answer return true. A kind outside the switch falls through to false and
// shows nothing.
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
    // On No the rule is not run again and nothing more shows. On Yes, rule(true)'s answer is
    // shown, even if it is another question. An answer that is not a question is shown from the
    // first run.
    if (outcome.isQuestion()) {
        if (!ShowOutcome(outcome))
            return;
        outcome = rule(true);
    }
    ShowOutcome(outcome);
}

void ShowPostingOutcome(const TPostingOutcome& outcome, const std::function<void()>& reload,
                        PostingMessages shown, TRuleOutcome::Kind refusedAs) {
    if (outcome.Done) {
        if (reload)
            reload();
        // With Refusals, a done posting is reloaded silently.
        if (shown == PostingMessages::All)
            ShowOutcome(TRuleOutcome::Refusal(outcome.Message));
        return;
    }
    // Any refusedAs other than Warning, Question included, shows as a refusal.
    ShowOutcome(refusedAs == TRuleOutcome::Kind::Warning ? TRuleOutcome::Warning(outcome.Message)
                                                         : TRuleOutcome::Refusal(outcome.Message));
}

bool ShowRefusalNotice(quint8 kind, const QString& text) {
    if (kind != nkRefusal && kind != nkWarning)
        return false;
    ShowOutcome(kind == nkWarning ? TRuleOutcome::Warning(text) : TRuleOutcome::Refusal(text));
    return true;
}
