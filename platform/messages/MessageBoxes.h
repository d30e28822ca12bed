#pragma once

#include <QString>
#include <functional>
#include <type_traits>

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

// Sees every box as it is shown, before it is answered (tests check when boxes come). Returns the
// previous watcher.
using MessageWatcher = std::function<void(const MessageRequest&)>;
MessageWatcher SetMessageWatcher(MessageWatcher watcher);

void ShowInfoBox(const QString& text);    // title "提示信息"
void ShowWarningBox(const QString& text); // title "警告"
bool ShowYesNoBox(const QString& text);   // title "询问"; true for Yes

// Holding the boxes. A box waits on a person, so none may be shown while the program holds the
// database (a connection in a transaction) or while a data set is half way through a save or delete
// (its rows not yet where they will stay). While a hold lives on this thread, information and
// warning boxes wait; when the last hold ends they are shown, in the order they were asked for,
// over the state the work left. A question cannot wait for its answer: it is shown at once, and
// asking one while the database is held is a fault of its caller (ask before the transaction).
//
// A hold that ends while an exception unwinds leaves its boxes to the next turn of the event loop
// (or to whoever shows a box or calls ShowHeldMessages first), so that no box is shown from a
// destructor. Holds nest and belong to the thread that took them.
void HoldMessages();
void ReleaseMessages();
// Shows the boxes that wait, in order, unless a hold still lives; every box shown outside a hold
// first shows those.
void ShowHeldMessages();

// Runs work with the boxes held and shows what it asked for once it is over, also when it fails:
// then from the handler, before the failure goes on to the caller.
template <class Work> auto WithMessagesHeld(Work&& work) -> decltype(work()) {
    HoldMessages();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            ReleaseMessages();
        } else {
            auto result = work();
            ReleaseMessages();
            return result;
        }
    } catch (...) {
        ReleaseMessages();
        throw;
    }
}
