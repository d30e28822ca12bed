#pragma once

#include <QString>
#include <functional>

class QWidget;

// A new settle bill opened from another function's window (an appointment, a commission order).
// The editor gets the logged-in user's own rights of the function that owns it, walk-in 40001 or
// card 40002, never the rights of the window that asks: a user who may book but not settle does
// not settle through the booking.

inline constexpr int kWalkInSettleFunction = 40001;
inline constexpr int kCardSettleFunction = 40002;

// Runs the editor in new mode with a rights text and a parameter text; true when the bill was saved.
using SettleBillEditorRun = std::function<bool(bool walkIn, const QString& rights, const QString& params)>;

// Without the right to use the owning function the rights message is shown and nothing opens
// (false). Otherwise the editor runs (run, or EditSettleBill / EditVipCardSettleBill in mode 3) and
// its answer is returned.
bool OpenSettleBillOnBehalf(bool walkIn, const QString& params, const SettleBillEditorRun& run = {});

// The whole hand-over from a window: the staff choose walk-in or card (askKind: 0 cancelled, 1 walk-in,
// 2 card; the bill-kind dialog over owner when unset), then the bill opens as above. True when a bill
// was saved; false when cancelled, refused or not saved.
bool HandOverToSettleBill(QWidget* owner, const std::function<int()>& askKind, const QString& params,
                          const SettleBillEditorRun& run = {});
