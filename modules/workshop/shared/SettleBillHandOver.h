#pragma once

#include "TfrmSettleBill_Edit.h"

#include <QString>
#include <functional>

class QWidget;

// Settle bills handed to their editors from other windows.
//
// A stored bill opens in the editor its style chooses: the card editor for a bill paid from a
// member card, the walk-in editor for every other bill. True when a bill was saved or posted while
// the editor was open (the caller reads its list again). mode 1 shows the bill, 2 starts editing
// it. steps: the bills of the list it was opened from, which 上一条/下一条 step through (those of the
// editor's kind), and where the editor tells the bill it showed last. A bill no longer stored opens
// nothing.
bool OpenSettleBill(const QString& rights, const QString& params, int mode, qint64 billId,
                    const TSettleBillBrowse& steps = {});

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
