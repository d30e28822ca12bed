#include "Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace {

// One conversion descriptor per thread and direction, opened on first use.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~IconvHandle() { iconv_close(m_cd); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    iconv_t get() const {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with this byte.
qsizetype utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return 4;
}

// Runs iconv over the whole input. onBadInput is called at a sequence the target cannot hold (or
// that the source does not allow); it writes its replacement and says how many input bytes to skip.
template <typename OnBadInput>
QByteArray convert(iconv_t cd, const QByteArray& input, qsizetype outputPerInputByte, OnBadInput onBadInput) {
    QByteArray output;
    output.resize(input.size() * outputPerInputByte + 4);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG || outLeft < 4) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2 + 16);
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            throw std::runtime_error("iconv failed");
        }
        const size_t skip = std::min(inLeft, static_cast<size_t>(onBadInput(*in, out, outLeft)));
        in += skip;
        inLeft -= skip;
    }
    output.resize(out - output.data());
    return output;
}

} // namespace

QByteArray toGbk(const QString& text, bool* ok) {
    thread_local const IconvHandle handle("GBK", "UTF-8");
    bool mapped = true;
    const QByteArray result =
        convert(handle.get(), text.toUtf8(), 2, [&mapped](char lead, char*& out, size_t& outLeft) {
            mapped = false;
            *out++ = '?';
            --outLeft;
            return utf8SequenceLength(static_cast<unsigned char>(lead));
        });
    if (ok) {
        *ok = mapped;
    }
    return result;
}

QString fromGbk(const QByteArray& bytes) {
    thread_local const IconvHandle handle("UTF-8", "GBK");
    static const char replacement[] = "\xEF\xBF\xBD";
    const QByteArray utf8 = convert(handle.get(), bytes, 3, [](char, char*& out, size_t& outLeft) {
        for (int i = 0; i < 3; ++i) {
            *out++ = replacement[i];
        }
        outLeft -= 3;
        return qsizetype(1);
    });
    return QString::fromUtf8(utf8);
}

qsizetype gbkLength(const QString& text) {
    return toGbk(text).size();
}

QString gbkLeft(const QString& text, qsizetype maxBytes, qsizetype* byteCount) {
    // Every character becomes one or two bytes (a character GBK cannot hold becomes one '?'), so
    // the characters and the bytes can be walked side by side.
    const QByteArray bytes = toGbk(text);
    qsizetype used = 0;
    qsizetype chars = 0;
    while (chars < text.size() && used < bytes.size()) {
        const qsizetype size = isGbkLeadByte(static_cast<unsigned char>(bytes[used])) ? 2 : 1;
        if (used + size > maxBytes) {
            break;
        }
        used += size;
        chars += charSizeAt(text, chars);
    }
    if (byteCount) {
        *byteCount = used;
    }
    return text.left(chars);
}
