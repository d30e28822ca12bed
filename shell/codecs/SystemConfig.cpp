/*
 * Reads and writes an encrypted Name=Value settings file. BuildKey folds three pieces of key
 * material into one 8-byte DES key, and DESCryptECB transforms a buffer in place with that key.
 * DecryptConfigFile and Value turn a file into text and look up one name in it, while Encode
 * builds the same format from lines. ServerAddress chains the existence check, decryption and
 * lookup, so every reader goes through DecryptConfigFile and the key from Key().
 */
#include "SystemConfig.h"

#include "AppSettings.h"
#include "Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <nettle/des.h>

namespace {

constexpr int kBlock = 8;

} // namespace

QByteArray SystemConfig::BuildKey(const QByteArray& text1, const QByteArray& text2,
                                  const QByteArray& constant) {
    QByteArray key = constant.left(kBlock);
    // A constant shorter than 8 bytes is filled out with zero bytes, so the key always has exactly
    // kBlock bytes, as DESCryptECB asserts.
    key.resize(kBlock, '\0');
    for (qsizetype i = 0; i < text1.size(); ++i) {
        const char mixed = static_cast<char>(text1[i] ^ (i < text2.size() ? text2[i] : '\0'));
        // Bytes past position 7 wrap around: with a 10-byte text1, i = 8 and i = 9 fold into
        // key[0] and key[1] a second time. Where text2 is shorter, the text1 byte goes in alone.
        key[i % kBlock] = static_cast<char>(key[i % kBlock] ^ mixed);
    }
    return key;
}

QByteArray SystemConfig::Key() {
    return BuildKey(SystemConfigKeyText1(), SystemConfigKeyText2(), SystemConfigKeyConstant());
}

void SystemConfig::DESCryptECB(QByteArray& data, const QByteArray& key, bool encrypt) {
    Q_ASSERT(key.size() == kBlock);
    const qsizetype count = data.size();
    // Rounds up to whole blocks: 13 bytes give (13 + 7) / 8 * 8 = 16, 16 bytes stay 16, and 0
    // stays 0.
    const qsizetype padded = (count + kBlock - 1) / kBlock * kBlock;
    QByteArray work(padded, ' ');
    std::copy(data.cbegin(), data.cend(), work.begin());
    des_ctx ctx;
    // Weak keys are still valid DES keys; nettle only reports them.
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
    auto* bytes = reinterpret_cast<uint8_t*>(work.data());
    if (encrypt)
        des_encrypt(&ctx, static_cast<size_t>(padded), bytes, bytes);
    else
        des_decrypt(&ctx, static_cast<size_t>(padded), bytes, bytes);
    data = work.left(count);
}

QByteArray SystemConfig::DecryptConfigFile(const QString& fileName, const QByteArray& key) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    DESCryptECB(data, key, false);
    const qsizetype zero = data.indexOf('\0');
    return zero < 0 ? data : data.left(zero);
}

QString SystemConfig::Value(const QByteArray& plainText, const QString& name) {
    // Lines may end in CR LF, CR or LF. The bytes are decoded from GBK before the split.
    const QStringList lines = fromGbk(plainText).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that start with '=' and lines without one. The first matching line
        // wins, and its value is returned untrimmed.
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QByteArray SystemConfig::Encode(const QStringList& lines, const QByteArray& key) {
    QByteArray data;
    for (const QString& line : lines)
        data += toGbk(line) + "\r\n";
    // The outer % 8 gives 0 rather than 8 when the text is already whole blocks. For example, 13
    // bytes get 3 spaces. Because Encode pads by itself, the truncation in DESCryptECB cuts
    // nothing.
    data.append((kBlock - data.size() % kBlock) % kBlock, ' ');
    DESCryptECB(data, key, true);
    return data;
}

QString SystemConfig::ServerAddress(const QString& fileName, const QString& defaultServer) {
    if (!QFileInfo::exists(fileName))
        return defaultServer;
    // Once the file exists, defaultServer is no longer used. An unreadable file, or one without a
    // ServerAddress line, gives an empty address.
    return Value(DecryptConfigFile(fileName), QStringLiteral("ServerAddress"));
}
