#include "DraftBills.h"

#include "ClientDataSet.h"
#include "MessageBoxes.h"

bool MayChangeDraft(const db::ClientDataSet& head, const QString& noun, const QString& action,
                    const DraftStyle& style) {
    if (!head.active() || head.isEmpty() || head.value(style.stateColumn).toString() == kDraftState)
        return true;
    const QString text = QStringLiteral("该%1不是\"在制\"状态，不允许%2！").arg(noun, action);
    if (style.warning)
        ShowWarningBox(text);
    else
        ShowInfoBox(text);
    return false;
}
