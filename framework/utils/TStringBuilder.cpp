/*
 * Wraps a QString with its own capacity counter. Every growth goes through EnsureCapacity, which
 * refuses lengths over MaxCapacity and otherwise enlarges m_capacity by GrownCapacity and reserves
 * that much in the string.
 */
#include "TStringBuilder.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void throwCapacityError(qint64 capacity) {
    throw std::out_of_range("List capacity out of bounds (" + std::to_string(capacity) + ")");
}

} // namespace

TStringBuilder::TStringBuilder() {
    m_text.reserve(m_capacity);
}

TStringBuilder& TStringBuilder::Append(const QString& text) {
    EnsureCapacity(qint64(m_text.size()) + text.size());
    m_text.append(text);
    return *this;
}

TStringBuilder& TStringBuilder::AppendChar(QChar ch) {
    EnsureCapacity(qint64(m_text.size()) + 1);
    m_text.append(ch);
    return *this;
}

void TStringBuilder::SetLength(qint64 length) {
    if (length < 0) {
        throw std::out_of_range("Parameter Value cannot be a negative value");
    }
    // Checked before the text changes, so a range error leaves the length as it was.
    EnsureCapacity(length);
    if (length < m_text.size()) {
        m_text.truncate(length);
    } else {
        m_text.append(QString(length - m_text.size(), QChar(u'\0')));
    }
}

void TStringBuilder::SetCapacity(qint64 capacity) {
    if (capacity < m_text.size() || capacity > MaxCapacity) {
        throwCapacityError(capacity);
    }
    m_text.reserve(capacity);
    m_capacity = static_cast<int>(capacity);
}

int TStringBuilder::GrownCapacity(int capacity, qint64 newLength) {
    // Worked in 64 bits, so the doubling cannot overflow; the cap keeps it in range.
    qint64 grown = qint64(capacity) * 2;
    // Example: a capacity of 16 and a new length of 20 give 32; a new length of 100 gives 200,
    // because 32 is still too small.
    if (grown < newLength) {
        grown = newLength * 2;
    }
    return static_cast<int>(std::min(grown, MaxCapacity));
}

void TStringBuilder::EnsureCapacity(qint64 length) {
    if (length > MaxCapacity) {
        throwCapacityError(length);
    }
    if (length > m_capacity) {
        SetCapacity(GrownCapacity(m_capacity, length));
    }
}
