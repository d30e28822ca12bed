/*
 * Checks SystemConfig's file format and key handling. The format uses DES in ECB mode, block by
 * block, and pads a short last block with spaces, then cuts it back to the input length. A file
 * decrypts into text that ends at the first zero byte, and names are looked up without regard to
 * case. The key is built from values in the settings file. The fixture supplies an explicit
 * eight-byte key; calls to Encode or ServerAddress without it use the built-in key. TearDown loads
 * a missing settings file so that later tests see the built-in values again.
 */
#include "SystemConfig.h"

#include "AppSettings.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Turns hex digits into bytes for keys and expected blocks.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class SystemConfigTest : public testing::Test {
protected:
    void TearDown() override { LoadAppSettings(dir.filePath("none.ini")); }

    // Truncate makes a second write to the same name replace the earlier content; the full path is
    // returned.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    const QByteArray key = hex("133457799BBCDFF1");
};

TEST_F(SystemConfigTest, BlocksAreStandardDes) {
    QByteArray data = hex("0123456789ABCDEF0123456789ABCDEF");
    // Works in place; true encrypts and false decrypts, as the round trip below shows.
    SystemConfig::DESCryptECB(data, key, true);
    EXPECT_EQ(data.toHex().toUpper(), "85E813540F0AB40585E813540F0AB405"); // ECB: equal blocks stay equal
    SystemConfig::DESCryptECB(data, key, false);
    EXPECT_EQ(data, hex("0123456789ABCDEF0123456789ABCDEF"));
}

TEST_F(SystemConfigTest, ShortLastBlockIsSpacePaddedAndCutBack) {
    // The 27-byte source covers one byte, just under and just over one and two blocks, and three
    // whole blocks plus three bytes.
    const QByteArray source = QByteArray("ServerAddress=10.1.2.3\r\nCompID=7\r\n").left(27);
    for (const qsizetype count : {1, 7, 9, 15, 17, 27}) {
        SCOPED_TRACE(count);
        QByteArray data = source.left(count);
        // Padding applies when decrypting as well, and the output keeps the input length.
        SystemConfig::DESCryptECB(data, key, false);
        ASSERT_EQ(data.size(), count);
        // For count 17: whole is 16. The first 16 output bytes must match the two whole blocks
        // processed alone, and the last byte must match the first byte of source byte 17 padded
        // with seven spaces and processed as one block.
        const qsizetype whole = count / 8 * 8;
        QByteArray blocks = source.left(whole);
        SystemConfig::DESCryptECB(blocks, key, false);
        EXPECT_EQ(data.left(whole), blocks);
        QByteArray tail = source.mid(whole, count - whole) + QByteArray(8 - (count - whole), ' ');
        SystemConfig::DESCryptECB(tail, key, false);
        EXPECT_EQ(data.mid(whole), tail.left(count - whole));
    }
}

TEST_F(SystemConfigTest, FileOfOddLengthKeepsItsWholeBlocks) {
    QByteArray file = SystemConfig::Encode({"ServerAddress=10.1.2.3", "CompID=7"}, key);
    ASSERT_EQ(file.size() % 8, 0);
    file += "xyz"; // a damaged tail: the last short block decrypts to garbage
    const QByteArray plain = SystemConfig::DecryptConfigFile(writeFile("system.config", file), key);
    EXPECT_TRUE(plain.startsWith("ServerAddress=10.1.2.3\r\nCompID=7\r\n"));
    EXPECT_EQ(SystemConfig::Value(plain, "ServerAddress"), "10.1.2.3");
}

TEST_F(SystemConfigTest, PlaintextEndsAtTheFirstZeroByte) {
    QByteArray plain("CompID=1\r\n\0\r\nServerAddress=10.9.9.9\r\n", 36);
    // 36 % 8 = 4, so four spaces are appended, making 40 bytes; the explicit length of 36 on the
    // line above keeps the embedded zero byte.
    plain.append((8 - plain.size() % 8) % 8, ' ');
    SystemConfig::DESCryptECB(plain, key, true);
    const QString path = writeFile("system.config", plain);
    // Everything after the zero byte, ServerAddress included, is dropped.
    EXPECT_EQ(SystemConfig::DecryptConfigFile(path, key), "CompID=1\r\n");
    EXPECT_EQ(SystemConfig::Value(SystemConfig::DecryptConfigFile(path, key), "ServerAddress"), "");
}

TEST_F(SystemConfigTest, ValuesAreFoundWhateverTheLineEndsAndNameCase) {
    // Lines end in \n, \r and \r\n, and names differ in case. Memo shows that only the first '='
    // splits name from value, and an absent name gives an empty string.
    const QByteArray plain = "compid=12\nSERVERADDRESS=host.example\rMemo=a=b\r\n";
    EXPECT_EQ(SystemConfig::Value(plain, "ServerAddress"), "host.example");
    EXPECT_EQ(SystemConfig::Value(plain, "CompID"), "12");
    EXPECT_EQ(SystemConfig::Value(plain, "Memo"), "a=b");
    EXPECT_EQ(SystemConfig::Value(plain, "Absent"), "");
}

TEST_F(SystemConfigTest, WriterAndReaderAgreeOnGbkText) {
    // The Chinese host name must come back intact through Encode and DecryptConfigFile.
    const QByteArray file = SystemConfig::Encode({"ServerAddress=登录.example", "CompID=1000"}, key);
    const QByteArray plain = SystemConfig::DecryptConfigFile(writeFile("system.config", file), key);
    EXPECT_EQ(SystemConfig::Value(plain, "ServerAddress"), QStringLiteral("登录.example"));
}

TEST_F(SystemConfigTest, ServerAddressFallsBackOnlyWhenTheFileIsMissing) {
    LoadAppSettings(dir.filePath("none.ini"));
    // With no file at all, the default host is returned.
    EXPECT_EQ(SystemConfig::ServerAddress(dir.filePath("system.config"), "default.host"), "default.host");
    const QString good = writeFile("good.config", SystemConfig::Encode({"ServerAddress=10.0.0.5"}));
    EXPECT_EQ(SystemConfig::ServerAddress(good, "default.host"), "10.0.0.5");
    // Written under another key: garbage, so no address at all (the login then finds no server).
    const QString other = writeFile("other.config", SystemConfig::Encode({"ServerAddress=10.0.0.5"}, key));
    // A file that exists but was written under another key gives an empty address, not the
    // default.
    EXPECT_EQ(SystemConfig::ServerAddress(other, "default.host"), "");
}

TEST_F(SystemConfigTest, KeyFoldsTheXorOfTheTextsIntoTheConstant) {
    EXPECT_EQ(SystemConfig::BuildKey("AB", "ab", QByteArray(8, '\0')), hex("2020000000000000"));
    // Twelve characters: positions 8-11 fold into bytes 0-3 a second time.
    EXPECT_EQ(SystemConfig::BuildKey(QByteArray(12, '\x01'), QByteArray(13, '\0'), QByteArray(8, '\0')),
              hex("0000000001010101"));
    // The first text's length governs: the second's extra character plays no part.
    EXPECT_EQ(SystemConfig::BuildKey("A", "aZ", hex("0102030405060708")), hex("2102030405060708"));
}

TEST_F(SystemConfigTest, KeyMaterialAndLoginValuesComeFromTheSettingsFile) {
    // The built-in key is captured first so it can be compared after the missing file is reloaded.
    const QByteArray builtIn = SystemConfig::Key();
    const QString path = writeFile("settings.ini", "[SystemConfig]\nKeyText1=AB\nKeyText2=ab\n"
                                                   "KeyConstant=0000000000000000\n"
                                                   "[Login]\nServer=login.example\nPort=12121\n"
                                                   "UpdaterSha256=" +
                                                       QByteArray(64, 'a') + "\n");
    // An empty list means the file produced no complaints.
    EXPECT_TRUE(LoadAppSettings(path).isEmpty());
    EXPECT_EQ(SystemConfig::Key(), hex("2020000000000000"));
    EXPECT_EQ(DefaultLoginServer(), "login.example");
    EXPECT_EQ(LoginServerPort(), 12121);
    EXPECT_EQ(UpdaterSha256(), QByteArray(32, '\xAA'));
    EXPECT_TRUE(LoadAppSettings(dir.filePath("none.ini")).isEmpty());
    EXPECT_EQ(SystemConfig::Key(), builtIn);
    EXPECT_EQ(DefaultLoginServer(), "127.0.0.1");
    EXPECT_EQ(LoginServerPort(), 2121);
    EXPECT_TRUE(UpdaterSha256().isEmpty());
}

TEST_F(SystemConfigTest, MalformedSettingsKeepTheBuiltInValues) {
    const QByteArray builtIn = SystemConfig::Key();
    // Each file has one fault: a constant that is not eight bytes, a first text longer than the
    // second, non-ASCII key texts, a port above 65535, a non-numeric port, or a hash that is not
    // 64 hex digits.
    for (const QByteArray& bad : {QByteArray("[SystemConfig]\nKeyConstant=0102\n"),
                                  QByteArray("[SystemConfig]\nKeyText1=longer\nKeyText2=short\n"),
                                  QByteArray("[SystemConfig]\nKeyText1=钥匙\nKeyText2=钥匙钥匙\n"),
                                  QByteArray("[Login]\nPort=70000\n"), QByteArray("[Login]\nPort=x\n"),
                                  QByteArray("[Login]\nUpdaterSha256=abc\n")}) {
        SCOPED_TRACE(bad.toStdString());
        // Each file yields exactly one complaint and leaves the built-in values in place.
        EXPECT_EQ(LoadAppSettings(writeFile("settings.ini", bad)).size(), 1);
        EXPECT_EQ(SystemConfig::Key(), builtIn);
        EXPECT_EQ(LoginServerPort(), 2121);
        EXPECT_TRUE(UpdaterSha256().isEmpty());
    }
}

} // namespace
