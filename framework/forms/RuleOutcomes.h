#pragma once

#include "PostingOutcome.h"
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
// Which of a posting's messages a window shows.
enum class PostingMessages { All, Refusals };

// Shows what a posting ended with. A done posting first reloads the window's rows (reload: the bill
// module's ReloadKeepingPlace behind the window's own reload), so its message shows over the new
// state; a refused or failed one reloads nothing and shows its message as refusedAs (information or
// warning). An empty message shows nothing.
void ShowPostingOutcome(const TPostingOutcome& outcome, const std::function<void()>& reload,
                        PostingMessages shown = PostingMessages::All,
                        TRuleOutcome::Kind refusedAs = TRuleOutcome::Kind::Information);
// A data module's refusal notification (nkRefusal, nkWarning) shown; false for any other kind.
bool ShowRefusalNotice(quint8 kind, const QString& text);
