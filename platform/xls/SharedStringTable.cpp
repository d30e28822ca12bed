/*
 * Collects the workbook's texts once each and writes them as an SST record, continued in CONTINUE
 * records whenever a body fills, followed by an EXTSST index. add counts every call in m_total but
 * stores a text only the first time. write puts both counts before the texts and records a bucket
 * position every perBucket texts for the index that follows.
 */
#include "SharedStringTable.h"

#include "BiffRecord.h"

#include <algorithm>
#include <vector>

namespace xls {

using namespace biff;

namespace {

constexpr int kMaxBuckets = 128;

struct Bucket {
    quint32 streamPosition;
    quint16 recordOffset;
};

} // namespace

// A repeat still raises m_total: adding "a", "b", "a" gives indexes 0, 1, 0, with a total of 3 and
// 2 unique texts.
quint32 SharedStringTable::add(const QString& text) {
    ++m_total;
    const auto found = m_index.constFind(text);
    if (found != m_index.cend())
        return *found;
    const quint32 index = quint32(m_strings.size());
    m_strings.append(text);
    m_index.insert(text, index);
    return index;
}

void SharedStringTable::write(QByteArray& stream) const {
    const int count = int(m_strings.size());
    // At least 8 texts per bucket and at most 128 buckets: 1000 texts give 8 per bucket, and 2000
    // give (2000 + 127) / 128 = 16, making 125 buckets.
    const int perBucket = std::max(8, (count + kMaxBuckets - 1) / kMaxBuckets);
    std::vector<Bucket> buckets;

    qsizetype recordStart = stream.size();
    int used = 0; // bytes in the current record's body
    // The header goes out with length 0; endRecord patches the length field, two bytes after the
    // record start, once the body size is known.
    auto beginRecord = [&](quint16 type) {
        recordStart = stream.size();
        putHeader(stream, type, 0);
        used = 0;
    };
    auto endRecord = [&] { setU16(stream, recordStart + 2, quint16(used)); };
    auto continueRecord = [&] {
        endRecord();
        beginRecord(kContinue);
    };

    beginRecord(kSst);
    putU32(stream, m_total);
    putU32(stream, quint32(count));
    // The two 32-bit counts already fill 8 bytes of the body.
    used = 8;

    for (int i = 0; i < count; ++i) {
        const QString& s = m_strings.at(i);
        const bool compressed = isCompressible(s);
        const int charSize = compressed ? 1 : 2;
        // The length and option byte stay with the first character in one record.
        const int firstCharacter = s.isEmpty() ? 0 : (s.at(0).isHighSurrogate() ? 2 : 1) * charSize;
        // A text whose first character is a surrogate pair needs 2 units, so an uncompressed one
        // needs 3 + 4 bytes free before it starts.
        if (kMaxRecordData - used < 3 + firstCharacter)
            continueRecord();
        // Recorded after any continuation, so the position and offset point into the record that
        // actually holds the text's header.
        if (i % perBucket == 0)
            buckets.push_back({quint32(stream.size()), quint16(stream.size() - recordStart)});
        putU16(stream, quint16(s.size()));
        putU8(stream, compressed ? 0x00 : 0x01);
        used += 3;
        qsizetype done = 0;
        while (done < s.size()) {
            // Room is counted in characters; with 2-byte characters an odd spare byte stays
            // unused.
            const int room = (kMaxRecordData - used) / charSize;
            if (room == 0) {
                // A text split over records repeats its option byte at the start of the next one.
                continueRecord();
                putU8(stream, compressed ? 0x00 : 0x01);
                // The repeated option byte is the new record's first body byte.
                used = 1;
                continue;
            }
            qsizetype n = std::min<qsizetype>(room, s.size() - done);
            // Readers decode each record's part of a text alone: a surrogate pair stays together.
            if (done + n < s.size() && s.at(done + n - 1).isHighSurrogate() && --n == 0) {
                continueRecord();
                putU8(stream, compressed ? 0x00 : 0x01);
                used = 1;
                continue;
            }
            putCharacters(stream, s.constData() + done, n, compressed);
            used += int(n) * charSize;
            done += n;
        }
    }
    endRecord();

    // Each bucket takes 8 bytes: its stream position, its offset within its record, and a zero
    // field.
    putHeader(stream, kExtSst, quint16(2 + 8 * buckets.size()));
    putU16(stream, quint16(perBucket));
    for (const Bucket& b : buckets) {
        putU32(stream, b.streamPosition);
        putU16(stream, b.recordOffset);
        putU16(stream, 0);
    }
}

} // namespace xls
