#pragma once

#include "MessageBoxes.h"

#include <cstddef>
#include <deque>
#include <vector>

// Answers every message box while it lives: records each request, answers from `answers` front first
// and with `defaultAnswer` once they run out, and restores the previous answerer when destroyed.
// Reads like the list of requests it recorded.
class MessageRecorder {
public:
    explicit MessageRecorder(bool fallback = true) : defaultAnswer(fallback) {
        m_previous = SetMessageAnswerer([this](const MessageRequest& r) {
            m_requests.push_back(r);
            if (answers.empty())
                return defaultAnswer;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageRecorder() { SetMessageAnswerer(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    bool empty() const { return m_requests.empty(); }
    std::size_t size() const { return m_requests.size(); }
    const MessageRequest& operator[](std::size_t i) const { return m_requests.at(i); }
    const MessageRequest& front() const { return m_requests.front(); }
    const MessageRequest& back() const { return m_requests.back(); }
    auto begin() const { return m_requests.begin(); }
    auto end() const { return m_requests.end(); }
    // Forgets the requests so far; queued answers stay.
    void clear() { m_requests.clear(); }

    std::deque<bool> answers;
    bool defaultAnswer;

private:
    std::vector<MessageRequest> m_requests;
    MessageAnswerer m_previous;
};
