#pragma once

#include <QString>

namespace db {
class ClientDataSet;
}

// The state of a bill that may still be changed.
inline const QString kDraftState = QStringLiteral("在制");

// How a list keeps a bill's state and tells that it is past "在制".
struct DraftStyle {
    QString stateColumn = QStringLiteral("OrderState");
    bool warning = false; // the warning box rather than the information box
};

// Whether the current bill of head may still be edited or deleted: yes without a current bill or on
// "在制"; otherwise no, after the message "该<noun>不是"在制"状态，不允许<action>！".
bool MayChangeDraft(const db::ClientDataSet& head, const QString& noun, const QString& action,
                    const DraftStyle& style = {});
