#pragma once

#include <QString>

// The states of an appointment and which action each state allows.
//
//   (new) --save--> 预约 --settle bill saved / commission order made--> 已施工
//                   预约 --no-show with a reason--> 爽约 --restore--> 预约
//
// Editing, deleting, opening a settle bill or a commission order, moving the planned time and the
// no-show need 预约; restoring needs 爽约. A worked appointment (已施工) stays as it is.

inline const QString kBespeakBooked = QStringLiteral("预约");
inline const QString kBespeakWorked = QStringLiteral("已施工");
inline const QString kBespeakNoShow = QStringLiteral("爽约");

enum class TBespeakAction { Edit, Delete, SettleBill, Commission, AdjustTime, NoShow, Restore };

// Empty when the action is allowed in the state, else the message that refuses it.
QString BespeakActionRefusal(TBespeakAction action, const QString& state);
// The caption of the no-show button: "恢复" on a no-show, else "爽约".
QString BespeakNoShowCaption(const QString& state);
