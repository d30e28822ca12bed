/*
 * Maps an appointment action and its current state to a refusal text, empty when allowed, and
 * picks the no-show button's caption from the state.
 */
#include "BespeakRules.h"

QString BespeakActionRefusal(TBespeakAction action, const QString& state) {
    // Restore is checked first because it alone needs 爽约; every other state, 预约 included, refuses
    // it.
    if (action == TBespeakAction::Restore)
        return state == kBespeakNoShow ? QString() : QStringLiteral("不是爽约状态，不允许恢复！");
    // Every other action is allowed only in 预约.
    if (state == kBespeakBooked)
        return {};
    switch (action) {
    case TBespeakAction::Edit:
        return QStringLiteral("不是预约状态，不允许编辑！");
    case TBespeakAction::Delete:
        return QStringLiteral("不是预约状态，不允许删除！");
    case TBespeakAction::SettleBill:
        return QStringLiteral("不是预约状态，不允许开结算单！");
    case TBespeakAction::Commission:
        return QStringLiteral("不是预约状态，不允许开维修保养委托书！");
    case TBespeakAction::AdjustTime:
        return QStringLiteral("不是预约状态，不允许调整时间！");
    case TBespeakAction::NoShow:
        return QStringLiteral("不是预约状态，不允许爽约！");
    case TBespeakAction::Restore:
        break;
    }
    return {};
}

QString BespeakNoShowCaption(const QString& state) {
    return state == kBespeakNoShow ? QStringLiteral("恢复") : QStringLiteral("爽约");
}
