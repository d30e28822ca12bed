#pragma once

#include "TRuleOutcome.h"

#include <QString>
#include <functional>

// The window side of the rules' answers (TRuleOutcome).

// Shows what a rule answered: a refusal in the information or the warning box, a question in the
// yes/no box. True when the operation may go on: nothing refused, or Yes to the question.
bool ShowOutcome(const TRuleOutcome& outcome);
// Runs a rule that asks before it acts: rule(false) answers its question, which the user is asked;
// on Yes the rule runs again as rule(true). Whatever refusal it answers is shown.
void RunAsking(const std::function<TRuleOutcome(bool confirmed)>& rule);
// A data module's refusal notification (nkRefusal, nkWarning) shown; false for any other kind.
bool ShowRefusalNotice(quint8 kind, const QString& text);
