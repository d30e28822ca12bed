#include "DraftBills.h"

#include "ClientDataSet.h"
#include "MessageBoxes.h"

bool MayChangeDraft(const db::ClientDataSet& head, const QString& noun, const QString& action) {
    if (!head.active() || head.isEmpty() ||
        head.value(QStringLiteral("OrderState")).toString() == kDraftState)
        return true;
    ShowInfoBox(QStringLiteral("该%1不是\"在制\"状态，不允许%2！").arg(noun, action));
    return false;
}
