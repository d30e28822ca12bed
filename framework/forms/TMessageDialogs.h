#pragma once

#include "MessageBoxes.h"

// The window side of the message seam: shows a request as the information, warning or yes/no box.
class TMessageDialogs : public IMessagePresenter {
public:
    bool Present(const MessageRequest& request) override;

    // Makes this copy's dialogs the presenter of the process (the program and widget tests call it
    // once at start-up).
    static void Install();
};
