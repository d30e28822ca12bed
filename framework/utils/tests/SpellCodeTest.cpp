#include "SpellCode.h"

#include "Gbk.h"
#include "SpellCodeTables.h"

#include <gtest/gtest.h>
#include <set>

namespace {

QString listText(char letter) {
    for (const SpellCodeList& list : kSpellCodeLists) {
        if (list.letter == letter) {
            return QString::fromUtf8(list.characters);
        }
    }
    return {};
}

} // namespace

struct SpellCase {
    const char16_t* text;
    const char16_t* code;
};

class MakeSpellCodeTest : public testing::TestWithParam<SpellCase> {};

TEST_P(MakeSpellCodeTest, GivesInitials) {
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(MakeSpellCode(text), QString::fromUtf16(GetParam().code)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeSpellCodeTest,
    testing::Values(SpellCase{u"宝马", u"bm"}, SpellCase{u"A6L", u"A6L"}, SpellCase{u"苏A12345", u"sA12345"},
                    SpellCase{u"赵钱孙李", u"zqsl"}, SpellCase{u"", u""},
                    SpellCase{u"!.#$%()*+-,/[\\|^~@{}_`", u"!.#$%()*+-,/[\\|^~@{}_`"},
                    // Second-level characters come from the lists.
                    SpellCase{u"瓯", u"o"}, SpellCase{u"锕噩谔", u"aee"},
                    // Outside both GB2312 blocks: no letter.
                    SpellCase{u"龍", u"!"},
                    // A blank is not kept: it pairs with the byte after it.
                    SpellCase{u"宝马 X5", u"bm!5"}, SpellCase{u"a:b", u"a!"},
                    // A lone non-kept byte at the end pairs with a zero byte.
                    SpellCase{u"宝马 ", u"bm!"}, SpellCase{u"5€", u"5!"},
                    // A polyphonic level-1 character keeps the letter of its code range.
                    SpellCase{u"长安", u"ca"},
                    // GBK characters whose codes fall inside the level-1 ranges but are not level-1
                    // characters (traditional 監 盜) have no letter rather than the range's 'b'.
                    SpellCase{u"監盜", u"!!"},
                    // A character GBK cannot hold gives "!" and leaves the next character whole.
                    SpellCase{u"😀宝马", u"!bm"}, SpellCase{u"宝😀马", u"b!m"}, SpellCase{u"?宝", u"!!"}));

TEST(MakeSpellCode, BlankPairsMatchNoCharacterAcrossListEntries) {
    // The lists separate characters by blanks. Searching a pair as a plain byte substring would
    // find a blank followed by the first byte of 锕 (or its second byte followed by a blank) and
    // answer 'a'; only whole characters match.
    const QByteArray listA = toGbk(listText('a'));
    const QByteArray ah = toGbk(QStringLiteral("锕"));
    ASSERT_TRUE(listA.contains(QByteArray(" ") + ah[0]));
    ASSERT_TRUE(listA.contains(ah[1] + QByteArray(" ")));
    EXPECT_EQ(MakeSpellCode(QStringLiteral("宝 锕")), QStringLiteral("b!!"));
    EXPECT_EQ(MakeSpellCode(QStringLiteral("宝 锕 ")), QStringLiteral("b!!"));
}

struct Level1Case {
    unsigned char first;
    unsigned char second;
    char letter;
};

class GetLevel1InitialTest : public testing::TestWithParam<Level1Case> {};

TEST_P(GetLevel1InitialTest, LooksUpCodeRange) {
    EXPECT_EQ(GetLevel1Initial(GetParam().first, GetParam().second), GetParam().letter);
}

INSTANTIATE_TEST_SUITE_P(Bounds, GetLevel1InitialTest,
                         testing::Values(Level1Case{0xB0, 0xA1, 'a'}, Level1Case{0xB0, 0xA0, '\0'},
                                         Level1Case{0xAF, 0xFE, '\0'}, Level1Case{0xD7, 0xF9, 'z'},
                                         Level1Case{0xD7, 0xFA, '\0'}, Level1Case{0xD8, 0xA1, '\0'},
                                         Level1Case{0xB1, 0x4F, '\0'}, Level1Case{0xB1, 0xFF, '\0'},
                                         Level1Case{0x20, 0x41, '\0'}, Level1Case{0x00, 0x00, '\0'}));

TEST(GetLevel1Initial, FirstAndLastCharacterOfEachRange) {
    // Per letter: the first and the last level-1 character of its range.
    const QString bounds = QStringLiteral("啊澳芭怖擦错搭堕蛾贰发咐噶过哈祸击骏喀阔垃络妈穆拿诺"
                                          "哦沤啪瀑期群然弱撒所塌唾挖误昔迅压孕匝座");
    const char letters[] = "abcdefghjklmnopqrstwxyz";
    ASSERT_EQ(bounds.size(), 46);
    for (int i = 0; i < 46; ++i) {
        const QByteArray bytes = toGbk(bounds.mid(i, 1));
        ASSERT_EQ(bytes.size(), 2);
        EXPECT_EQ(GetLevel1Initial(bytes[0], bytes[1]), letters[i / 2]) << bounds.mid(i, 1).toStdString();
    }
}

TEST(SpellCodeLists, HoldTheKnownCharacters) {
    EXPECT_TRUE(listText('a').contains(QStringLiteral("锕 捱 嗳 嗌 嫒 瑷 ")));
    EXPECT_TRUE(listText('e').startsWith(QStringLiteral("噩 谔 垩 苊 莪 萼 ")));
    EXPECT_TRUE(listText('o').contains(QStringLiteral("讴 怄 瓯 耦 ")));
}

TEST(SpellCodeLists, AreWellFormed) {
    const char letters[] = "abcdefghjklmnopqrstwxyz";
    std::set<unsigned> level2Seen;
    for (int i = 0; i < 23; ++i) {
        const SpellCodeList& list = kSpellCodeLists[i];
        EXPECT_EQ(list.letter, letters[i]);
        const QByteArray bytes = toGbk(QString::fromUtf8(list.characters));
        ASSERT_EQ(bytes.size() % 3, 0) << list.letter;
        for (qsizetype at = 0; at < bytes.size(); at += 3) {
            const auto first = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            EXPECT_EQ(bytes[at + 2], ' ');
            const unsigned code = first << 8 | second;
            if (code >= 0xD8A1 && code <= 0xF7FE) {
                // A second-level character stands in one list only.
                EXPECT_TRUE(level2Seen.insert(code).second) << std::hex << code;
            } else {
                // Otherwise a polyphonic level-1 character, listed under another initial.
                const char own = GetLevel1Initial(first, second);
                EXPECT_NE(own, '\0') << std::hex << code;
                EXPECT_NE(own, list.letter) << std::hex << code;
            }
        }
    }
}

TEST(SpellCodeLists, EveryGb2312CharacterHasALetter) {
    for (unsigned lead = 0xB0; lead <= 0xF7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) {
                continue; // unassigned codes at the end of level 1
            }
            const char bytes[] = {char(lead), char(trail)};
            const QString character = fromGbk(QByteArray(bytes, 2));
            ASSERT_EQ(character.size(), 1) << std::hex << (lead << 8 | trail);
            const QString code = MakeSpellCode(character);
            ASSERT_EQ(code.size(), 1);
            EXPECT_TRUE(code[0] >= u'a' && code[0] <= u'z') << std::hex << (lead << 8 | trail);
        }
    }
}
