#pragma once

#include <QString>
#include <functional>

// The three modal message boxes every window uses. All of them pass one seam: a test installs an
// answerer that records what would have been shown and returns the button; the program shows real
// dialogs.
enum class MessageKind { Information, Warning, Question };

struct MessageRequest {
    MessageKind kind;
    QString title;
    QString text;
};

// Returns true for Yes (questions) or OK.
using MessageAnswerer = std::function<bool(const MessageRequest&)>;

// Installs an answerer; an empty one restores the real dialogs. Returns the previous answerer.
MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer);

void ShowInfoBox(const QString& text);    // title "提示信息"
void ShowWarningBox(const QString& text); // title "警告"
bool ShowYesNoBox(const QString& text);   // title "询问"; true for Yes
