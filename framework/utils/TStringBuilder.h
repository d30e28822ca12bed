#pragma once

#include <QString>
#include <cstdint>

// A growable character buffer. Length and capacity changes outside their bounds raise
// std::out_of_range; when memory runs out while it grows, std::bad_alloc leaves it unchanged.
class TStringBuilder {
public:
    static constexpr qint64 MaxCapacity = INT32_MAX;
    static constexpr int InitialCapacity = 16;

    TStringBuilder();

    TStringBuilder& Append(const QString& text);
    TStringBuilder& AppendChar(QChar ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    // A longer length fills with U+0000, a shorter one cuts; a negative one is a range error.
    void SetLength(qint64 length);

    int GetCapacity() const { return m_capacity; }
    // Range error unless GetLength() <= capacity <= MaxCapacity.
    void SetCapacity(qint64 capacity);

    // The first GetLength() characters.
    QString ToString() const { return m_text; }

    // Capacity after growing from capacity to hold newLength characters: twice the old capacity,
    // or twice the new length when that is still too small, at most MaxCapacity.
    static int GrownCapacity(int capacity, qint64 newLength);

private:
    void EnsureCapacity(qint64 length);

    QString m_text;
    int m_capacity = InitialCapacity;
};
