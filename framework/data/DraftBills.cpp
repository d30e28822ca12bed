#include "DraftBills.h"

#include "ClientDataSet.h"
#include "MessageBoxes.h"

QString DraftRefusal(const QString& noun, const QString& action, const DraftStyle& style) {
    return style.refusal.arg(noun, action);
}

bool MayChangeDraft(const db::ClientDataSet& head, const QString& noun, const QString& action,
                    const DraftStyle& style) {
    if (!head.active() || head.isEmpty() || head.value(style.stateColumn).toString() == billstate::kInWork)
        return true;
    const QString text = DraftRefusal(noun, action, style);
    if (style.warning)
        ShowWarningBox(text);
    else
        ShowInfoBox(text);
    return false;
}
