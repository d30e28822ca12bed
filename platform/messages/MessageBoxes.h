#pragma once

#include <QString>
#include <functional>

// The three modal message boxes every window and data module uses. They pass one seam, without
// widgets: a test installs an answerer that records what would have been shown and returns the
// button; otherwise the window side (IMessagePresenter, installed by the program) shows the dialog.
enum class MessageKind { Information, Warning, Question };

struct MessageRequest {
    MessageKind kind;
    QString title;
    QString text;
};

// Returns true for Yes (questions) or OK.
using MessageAnswerer = std::function<bool(const MessageRequest&)>;

// Installs an answerer; an empty one restores the presenter. Returns the previous answerer.
MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer);

// What shows a request to the user: the dialogs of forms/TMessageDialogs on the program's side.
class IMessagePresenter {
public:
    virtual ~IMessagePresenter() = default;
    // Returns true for Yes (questions) or OK.
    virtual bool Present(const MessageRequest& request) = 0;
};

// Installs the presenter for the whole process (not owned; it stays installed while it lives, then
// is removed); none removes it. Without answerer and presenter a request is written to the log and
// answered No/OK.
void SetMessagePresenter(IMessagePresenter* presenter);
IMessagePresenter* GetMessagePresenter();

void ShowInfoBox(const QString& text);    // title "提示信息"
void ShowWarningBox(const QString& text); // title "警告"
bool ShowYesNoBox(const QString& text);   // title "询问"; true for Yes
