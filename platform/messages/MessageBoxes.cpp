/*
 * Routes the three message boxes. Every box goes through show: inside a hold on this thread,
 * information and warning boxes are queued; otherwise the queued ones are shown first and then the
 * new one. present tells the watcher, then asks the answerer, or else the presenter, or else logs.
 * Hold state is per thread, while the answerer, presenter and watcher are shared by the whole
 * process. The outermost release flushes the queue, or leaves it to a queued call when an
 * exception is unwinding.
 */
#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QScopeGuard>
#include <QtGlobal>
#include <deque>
#include <exception>
#include <utility>

namespace {

// One answerer, one presenter and one watcher for the whole program.
MessageAnswerer& installedAnswerer() {
    static MessageAnswerer answerer;
    return answerer;
}

IMessagePresenter*& installedPresenter() {
    static IMessagePresenter* presenter = nullptr;
    return presenter;
}

MessageWatcher& installedWatcher() {
    static MessageWatcher watcher;
    return watcher;
}

// The holds of this thread and the boxes waiting for their end.
struct Held {
    int depth = 0;
    std::deque<MessageRequest> waiting;
    // ShowHeldMessages returns at once while this is set, so a box shown from inside a presenter
    // cannot start a second, nested flush.
    bool showing = false; // a waiting box is on screen: the next waits for it
    bool posted = false;  // the next turn of the event loop shows what waits
};

Held& held() {
    thread_local Held h;
    return h;
}

bool present(const MessageRequest& request) {
    if (const MessageWatcher& w = installedWatcher())
        w(request);
    // An empty answerer tests false, so the presenter takes over.
    if (const MessageAnswerer a = installedAnswerer())
        return a(request);
    if (IMessagePresenter* presenter = GetMessagePresenter())
        return presenter->Present(request);
    qWarning("%s: %s", qUtf8Printable(request.title), qUtf8Printable(request.text));
    // With no one to answer, a question is answered No and any other box OK.
    return request.kind != MessageKind::Question;
}

void showAtNextTurn() {
    Held& h = held();
    QCoreApplication* app = QCoreApplication::instance();
    // At most one call is queued at a time. Without an application nothing is posted, and the
    // boxes wait for the next show or ShowHeldMessages.
    if (h.posted || !app)
        return;
    h.posted = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            // Cleared before showing, so that a hold released while these boxes are up can queue
            // another turn.
            held().posted = false;
            ShowHeldMessages();
        },
        Qt::QueuedConnection);
}

bool show(MessageKind kind, const QString& title, const QString& text) {
    const MessageRequest request{kind, title, text};
    Held& h = held();
    if (h.depth > 0) {
        // A question needs its answer now, so it is presented even inside a hold, after a warning.
        if (kind != MessageKind::Question) {
            h.waiting.push_back(request);
            return true;
        }
        qWarning("A question was asked while the boxes are held: %s", qUtf8Printable(text));
    } else {
        // Outside a hold the queued boxes go first, keeping the order in which they were asked
        // for.
        ShowHeldMessages();
    }
    return present(request);
}

} // namespace

MessageAnswerer SetMessageAnswerer(MessageAnswerer a) {
    return std::exchange(installedAnswerer(), std::move(a));
}

void SetMessagePresenter(IMessagePresenter* presenter) {
    installedPresenter() = presenter;
}

IMessagePresenter* GetMessagePresenter() {
    return installedPresenter();
}

MessageWatcher SetMessageWatcher(MessageWatcher watcher) {
    return std::exchange(installedWatcher(), std::move(watcher));
}

void ShowInfoBox(const QString& text) {
    show(MessageKind::Information, QStringLiteral("提示信息"), text);
}

void ShowWarningBox(const QString& text) {
    show(MessageKind::Warning, QStringLiteral("警告"), text);
}

bool ShowYesNoBox(const QString& text) {
    return show(MessageKind::Question, QStringLiteral("询问"), text);
}

void HoldMessages() {
    ++held().depth;
}

void ReleaseMessages() {
    Held& h = held();
    if (h.depth == 0)
        return;
    // Only the outermost release shows boxes; a release without a hold is ignored.
    if (--h.depth > 0 || h.waiting.empty())
        return;
    // While an exception is unwinding, showing is deferred, so that no box is shown from a
    // destructor or handler running during the unwind.
    if (std::uncaught_exceptions() > 0 && QCoreApplication::instance())
        showAtNextTurn();
    else
        ShowHeldMessages();
}

void ShowHeldMessages() {
    Held& h = held();
    if (h.showing)
        return;
    h.showing = true;
    // Clears the flag even if a presenter throws.
    const auto done = qScopeGuard([&h] { h.showing = false; });
    // Depth is checked before each box, because a shown box may start a new hold. The request is
    // taken off the queue before it is presented, so boxes queued meanwhile come after it.
    while (h.depth == 0 && !h.waiting.empty()) {
        const MessageRequest request = std::move(h.waiting.front());
        h.waiting.pop_front();
        present(request);
    }
}
