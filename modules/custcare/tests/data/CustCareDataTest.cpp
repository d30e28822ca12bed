// Clients and vehicles, card types and the VIP card model: numbering, validations, field rules,
// copying a card type and the refusals of the card operations.
#include "CardTypeRules.h"
#include "ClientUtils.h"
#include "CustCareFixture.h"
#include "DbError.h"
#include "PublicUtils.h"

using db::Engine;

namespace {

// Carries no members; each of the three fixtures here runs per engine through the instantiations
// at the end.
class ClientVehicleTest : public CustCareFixture {};

TEST_P(ClientVehicleTest, ClientNumbersComeFromTheCounterAndATypedNumberStays) {
    // Each call advances the company's ClientNumber counter: the first gives KH000001, the next
    // KH000002.
    EXPECT_EQ(NextClientNumber(conn(), kComp), "KH000001");
    EXPECT_EQ(NextClientNumber(conn(), kComp), "KH000002");
    // A number already typed is returned unchanged and does not advance the counter for the next
    // call.
    EXPECT_EQ(NextClientNumber(conn(), kComp, "KH9"), "KH9");
    // The counter is set to 1234567, so the next serial is 1234568. The six-digit padding only
    // pads and never truncates.
    run("UPDATE NewID SET IDValue = 1234567 WHERE CompID = :C AND IDName = 'ClientNumber'", {{"C", kComp}});
    EXPECT_EQ(NextClientNumber(conn(), kComp), "KH1234568") << "a serial past six digits keeps every digit";
}

TEST_P(ClientVehicleTest, ClientValidation) {
    struct Case {
        QString number, name, message;
    } cases[] = {
        {"  ", "王五", "客户编码不允许为空！"}, {"KH1", " ", "客户名称不允许为空！"}, {"KH1", "王五", ""}};
    // Inputs are trimmed before they are checked, and only the first failing check's message comes
    // back. An empty string means accepted.
    for (const Case& c : cases)
        EXPECT_EQ(ClientRefusal(c.number, c.name), c.message) << c.number.toStdString();
}

// Cases: a blank plate is refused, and a plate held by any vehicle of the company clashes, a
// disabled one included (粤C00001). Passing the holder's own id 100 is no clash, but another id is.
TEST_P(ClientVehicleTest, PlatesAreUniquePerCompanyDisabledVehiclesIncluded) {
    struct Case {
        QString plate;
        qint64 vehicleId;
        QString message;
    } cases[] = {
        {"   ", 0, "车牌不允许空！"},
        {"粤A12345", 0, "此车牌号已经存在，请重新输入！"},
        {"粤C00001", 0, "此车牌号已经存在，请重新输入！"}, // a disabled vehicle's plate
        {"粤A12345", 100, ""},                             // the vehicle itself, unchanged
        {"粤A12345", 101, "此车牌号已经存在，请重新输入！"},
        {"粤D99999", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleRefusal(conn(), kComp, c.plate, c.vehicleId), c.message) << c.plate.toStdString();
    // Removing kOther's vehicle 100 leaves kComp's copy, so kComp is still refused. The check
    // looks only at the asking company.
    run("DELETE FROM Vehicle WHERE CompID = :C AND VehicleID = 100", {{"C", kOther}});
    EXPECT_EQ(VehicleRefusal(conn(), kComp, "粤A12345", 0), "此车牌号已经存在，请重新输入！");
    database->actAs(kOther);
    // After acting as kOther, PlateExists finds nothing there, even though kComp still holds the
    // plate.
    EXPECT_FALSE(PlateExists(conn(), kOther, "粤A12345", 0)) << "another company's plate does not count";
}

TEST_P(ClientVehicleTest, TheDatabaseRefusesASecondVehicleWithTheSamePlate) {
    // Two desktops that both passed the check: the second insert fails as a duplicate key.
    db::Query q(conn(),
                "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (:C, 900, :P, 0)");
    // The plate is already held by kComp's vehicle 100, so the database itself rejects the row,
    // not the refusal functions above.
    q.bind("C", kComp).bind("P", QStringLiteral("粤A12345"));
    try {
        q.exec();
        FAIL() << "a duplicate plate was stored";
    } catch (const db::Error& e) {
        // The failure must surface as db::Error with kind DuplicateKey, whatever the engine.
        EXPECT_EQ(e.kind(), db::ErrorKind::DuplicateKey);
    }
}

TEST_P(ClientVehicleTest, ANewPlateReachesEveryCardOfTheVehicleAlsoWithoutClient) {
    // Cards 1 and 2 have vehicle 102 and client 0, card 3 keeps the fixture's vehicle, and kOther
    // also has a card on vehicle 102.
    insertCard(1, "C1", {{"Vehicle", 102}, {"Client", 0}, {"Plate", "粤C00001"}});
    insertCard(2, "C2", {{"Vehicle", 102}, {"Client", 0}, {"Plate", "粤C00001"}});
    insertCard(3, "C3");
    insertCard(1, "C1", {{"Vehicle", 102}, {"Plate", "粤C00001"}}, kOther);
    // Returns the number of the company's cards updated, 2. Card 3 keeps 粤A12345 and kOther's card
    // keeps the old plate.
    EXPECT_EQ(SyncVehicleCards(conn(), kComp, 102, "粤C77777"), 2);
    EXPECT_EQ(count("VipCard", "CompID = 1 AND VehicleNumber = '粤C77777'"), 2);
    EXPECT_EQ(cardValue(3, "VehicleNumber").toString(), "粤A12345");
    EXPECT_EQ(count("VipCard", "CompID = 2 AND VehicleNumber = '粤C00001'"), 1);
}

class CardTypeTest : public CustCareFixture {};

// The discount must lie in (0,1]: 0, -0.1 and 1.01 are refused, while 0.01 and 1 pass. The name is
// trimmed before the duplicate check.
TEST_P(CardTypeTest, CardTypeValidation) {
    struct Case {
        QString stored, name; // the code the type is stored under (empty: a new type)
        double agio;
        QString message;
    } cases[] = {
        {"", "新卡", 0, "折扣在【0～1】之间，1表示不打折！"},
        {"", "新卡", -0.1, "折扣在【0～1】之间，1表示不打折！"},
        {"", "新卡", 1.01, "折扣在【0～1】之间，1表示不打折！"},
        {"", "新卡", 1, ""},
        {"", "新卡", 0.01, ""},
        {"", " 洗车卡 ", 1, "会员卡名称不允许重复！"},
        {"T1", "洗车卡", 0.9, ""}, // the type itself under its own name, whatever code is typed
        {"T2", "洗车卡", 1, "会员卡名称不允许重复！"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardTypeRefusal(conn(), kComp, {c.stored, c.name, c.agio}), c.message)
            << c.stored.toStdString() << " " << c.name.toStdString() << " " << c.agio;
}

// Item checks run in order: empty service id, unknown service, then count and days by ConsumeType.
TEST_P(CardTypeTest, ItemsDiscountsAndDeletion) {
    struct Case {
        TCardTypeItem item;
        QString message;
    } cases[] = {
        {{"", "洗车", "次数", 1, 0}, "【会员卡项目明细-项目编码】不可以为空，请选择项目!"},
        {{"S9", "", "次数", 1, 0}, "【会员卡项目明细-项目：S9】不存在，请正确选择项目!"},
        {{"S1", "洗车", "次数", 0, 0}, "允许消费次数必须大于0！"},
        {{"S1", "洗车", "时间次数", 0, 30}, "允许消费次数必须大于0！"},
        {{"S1", "洗车", "时间", 2, 30}, "类型为按时间控制，次数必须为0！"},
        {{"S1", "洗车", "时间", 0, -1}, "有效期不允许小于0！"},
        {{"S1", "洗车", "次数", 3, 30}, "类型为按次数控制，有效期必须为0！"},
        {{"S1", "洗车", "时间", 0, 0}, ""},
        {{"S1", "洗车", "时间次数", 2, 30}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardTypeItemRefusal(c.item), c.message) << c.item.ConsumeType.toStdString();

    // This detail discount accepts the closed range [0,1], so 0 passes here although the card
    // type's own discount at 518 refuses it.
    EXPECT_EQ(CardAgioRefusal("洗车", 0), "");
    EXPECT_EQ(CardAgioRefusal("洗车", 1), "");
    EXPECT_EQ(CardAgioRefusal("洗车", 1.5), "【洗车】折扣必须大于等于0并且小于等于1!");
    // Deletion is refused for id 101 and allowed for S1.
    EXPECT_EQ(CardTypeItemDeleteRefusal("101"), "明细记录101不允许删除！");
    EXPECT_EQ(CardTypeItemDeleteRefusal("S1"), "");
    // The code is trimmed, so a blank one is refused. The bool only picks which message is shown:
    // items when false, discounts when true.
    EXPECT_EQ(CardTypeDetailInsertRefusal(" ", false), "请先填写会员卡编码，然后再新增会员卡项目明细！");
    EXPECT_EQ(CardTypeDetailInsertRefusal("", true), "请先填写会员卡编码，然后再新增会员卡折扣系数！");
    EXPECT_EQ(CardTypeDetailInsertRefusal("T1", true), "");
}

// The comment on 567 lists a new row's defaults. Switching the kind rewrites count and days to
// match.
TEST_P(CardTypeTest, ItemKindSetsCountsAndDays) {
    TCardTypeItem item; // a new row: 时间次数, 1, 365
    ApplyConsumeType(item, "次数");
    EXPECT_EQ(item.ConsumeCount, 1);
    EXPECT_EQ(item.ConsumeTime, 0);
    ApplyConsumeType(item, "时间");
    EXPECT_EQ(item.ConsumeCount, 0);
    EXPECT_EQ(item.ConsumeTime, 365);
    item.ConsumeTime = 30;
    ApplyConsumeType(item, "时间次数");
    // Switching back to 时间次数 sets the count to 1 but keeps the 30 days instead of restoring 365.
    EXPECT_EQ(item.ConsumeCount, 1);
    EXPECT_EQ(item.ConsumeTime, 30);

    QString message;
    // Returns the service name and clears message. A disabled service (S3) or an unknown one (S9)
    // returns empty, with its own message.
    EXPECT_EQ(LookupServiceName(conn(), kComp, "S1", &message), "洗车");
    EXPECT_EQ(message, "");
    EXPECT_EQ(LookupServiceName(conn(), kComp, "S3", &message), "");
    EXPECT_EQ(message, "该项目已经停用，请重新输入！");
    EXPECT_EQ(LookupServiceName(conn(), kComp, "S9", &message), "");
    EXPECT_EQ(message, "该项目不存在，请重新输入！");
}

class VipCardModelTest : public CustCareFixture {};

TEST_P(VipCardModelTest, ApplyCardTypeCopiesTheTypeAndItsItems) {
    const QDateTime now(QDate(2024, 1, 31), QTime(9, 30));
    TVipCard card;
    card.CardID = 77;
    // Copies T1 into card and returns its three items with CardID 77 and dates from now.
    const QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, "T1", card, now);
    EXPECT_EQ(card.DefineCardID, "T1");
    EXPECT_EQ(card.CardName, "洗车卡");
    EXPECT_EQ(card.CardType, "项目卡");
    EXPECT_EQ(card.CanEdit, "Y") << "an empty IsEdit reads as 'Y'";
    EXPECT_EQ(card.TotalSum, 1000);
    EXPECT_EQ(card.CardSum, 1000);
    EXPECT_EQ(card.RemainTotalSum, 1000);
    EXPECT_EQ(card.RemainBlanceSum, 1000);
    EXPECT_EQ(card.BalanceSum, 0);
    EXPECT_DOUBLE_EQ(card.CardAgio, 0.9);
    // The 比例 bonus is a percentage: 5% of 1000 = 50.
    EXPECT_EQ(card.Bonus, 50) << "比例 5 of 1000";
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].CardItemID, items[0].CardItemID + 1);
    EXPECT_EQ(items[2].CardItemID, items[0].CardItemID + 2);
    // Item ids are drawn in a row from the VipCardItem counter, which afterwards stands at the
    // last id + 1.
    EXPECT_EQ(NextID(conn(), kComp, "VipCardItem"), items[2].CardItemID + 1);
    struct Expect {
        QString type;
        double count;
        QDate end;
    } expect[] = {{"次数", 5, QDate()}, {"时间", 0, QDate(2024, 3, 1)}, {"时间次数", 10, QDate(2025, 1, 30)}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].CardID, 77);
        EXPECT_EQ(items[i].ServiceName, i == 1 ? "打蜡" : "洗车");
        EXPECT_EQ(items[i].ConsumeType, expect[i].type);
        EXPECT_EQ(items[i].ConsumeCount, expect[i].count);
        EXPECT_EQ(items[i].RemainConsumeCount, expect[i].count);
        EXPECT_EQ(items[i].BeginDate, QDate(2024, 1, 31));
        EXPECT_EQ(items[i].EndDate, expect[i].end) << i;
    }

    // Without a time given, the dates come from the database server's clock.
    TVipCard second;
    const QVector<TVipCardItem> again = ApplyCardType(conn(), kComp, "T1", second);
    // Without a time argument, the comparison must use the server's date, not the desktop's.
    const QDate today = conn().serverNow().date();
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[1].BeginDate, today);
    EXPECT_EQ(again[1].EndDate, today.addDays(30));

    TVipCard disabled;
    // A disabled type (T3) copies nothing. The card keeps its defaults, CardAgio 1 among them, and
    // no items come back.
    EXPECT_TRUE(ApplyCardType(conn(), kComp, "T3", disabled, now).isEmpty());
    EXPECT_EQ(disabled.CardName, "");
    EXPECT_EQ(disabled.CardType, "");
    EXPECT_EQ(disabled.CardSum, 0);
    EXPECT_EQ(disabled.CardAgio, 1);

    TVipCard value;
    // T2 has no items. Its 金额 bonus is the fixed number 30 rather than a share of the sum.
    EXPECT_TRUE(ApplyCardType(conn(), kComp, "T2", value, now).isEmpty());
    EXPECT_EQ(value.CanEdit, "N");
    EXPECT_EQ(value.SCIntegral, "Y");
    EXPECT_EQ(value.Bonus, 30) << "金额 keeps the fixed amount";
}

TEST_P(VipCardModelTest, FieldRules) {
    TVipCard card;
    card.BonusType = "比例";
    card.BonusNumber = 5;
    // A total of 1200 is copied into CardSum and both remaining sums. The 5% bonus comes to 60.
    SetCardTotalSum(card, 1200);
    EXPECT_EQ(card.CardSum, 1200);
    EXPECT_EQ(card.RemainTotalSum, 1200);
    EXPECT_EQ(card.RemainBlanceSum, 1200);
    EXPECT_EQ(card.Bonus, 60);
    // Only CardSum and the bonus follow: 5% of 800 = 40, and TotalSum stays 1200.
    SetCardSum(card, 800);
    EXPECT_EQ(card.Bonus, 40);
    EXPECT_EQ(card.TotalSum, 1200);
    card.BonusType = "金额";
    // With 金额 the bonus is BonusNumber itself, 5, whatever the sum.
    SetCardSum(card, 500);
    EXPECT_EQ(card.Bonus, 5);
    card.BonusType = "";
    SetCardSum(card, 300);
    EXPECT_EQ(card.Bonus, 5) << "no commission kind leaves the bonus as it is";

    // Money taken at the counter for a card on account, part of it collected: collected with 实收金额,
    // still owed as it was; the commission follows 实收金额.
    TVipCard owed;
    owed.CardSum = 300;
    owed.BalanceSum = 100;
    owed.RemainBlanceSum = 200;
    owed.BonusType = "比例";
    owed.BonusNumber = 10;
    // Worked: CardSum 300+450 = 750 and BalanceSum 100+450 = 550, while RemainBlanceSum stays 200.
    // The bonus is 10% of 750 = 75.
    AddCollectedCardSum(owed, 450);
    EXPECT_EQ(owed.CardSum, 750);
    EXPECT_EQ(owed.BalanceSum, 550);
    EXPECT_EQ(owed.RemainBlanceSum, 200);
    EXPECT_EQ(owed.Bonus, 75);

    struct Case {
        QString type;
        double count, have;
        QDate end;
        double expectCount, expectRemain;
        bool endKept;
    } cases[] = {
        {"次数", 0, 0, QDate(2024, 5, 1), 1, 1, false},
        {"次数", 4, 1, QDate(), 4, 3, false},
        {"时间", 4, 1, QDate(2024, 5, 1), 0, 0, true},
        {"时间次数", 0, 0, QDate(2024, 5, 1), 1, 1, true},
    };
    // Each item starts as 时间次数 before its new kind is applied, so every case is a switch from that
    // kind.
    for (const Case& c : cases) {
        TVipCardItem it;
        it.ConsumeType = "时间次数";
        it.ConsumeCount = c.count;
        it.HaveConsumeCount = c.have;
        it.EndDate = c.end;
        // A count of 0 becomes 1 for 次数 and 时间次数, and 时间 forces 0. Remain is count minus used (4-1
        // = 3), and only 次数 clears the end date.
        SetItemConsumeType(it, c.type);
        EXPECT_EQ(it.ConsumeCount, c.expectCount) << c.type.toStdString();
        EXPECT_EQ(it.RemainConsumeCount, c.expectRemain) << c.type.toStdString();
        EXPECT_EQ(it.EndDate.isValid(), c.endKept && c.end.isValid()) << c.type.toStdString();
    }

    TVipCardItem timed;
    timed.ConsumeType = "时间";
    // The service id is trimmed, so S2 gives 30 days and the end is 2024-01-10 + 30 = 2024-02-09.
    SetItemBeginDate(timed, QDate(2024, 1, 10), GetTypeItemDays(conn(), kComp, "T1", " S2 "));
    EXPECT_EQ(timed.EndDate, QDate(2024, 2, 9));
    // An unknown service gives 0 days.
    EXPECT_EQ(GetTypeItemDays(conn(), kComp, "T1", "S9"), 0);
    TVipCardItem counted;
    counted.ConsumeType = "次数";
    // A 次数 item gets no end whatever number of days is passed.
    SetItemBeginDate(counted, QDate(2024, 1, 10), 30);
    EXPECT_FALSE(counted.EndDate.isValid());

    // New-item defaults: 时间次数 with count 1, ending 365 days after 2024-02-01, which across the
    // leap day is 2025-01-31.
    const TVipCardItem added = NewVipCardItem(conn(), kComp, 5, QDate(2024, 2, 1));
    EXPECT_EQ(added.ConsumeType, "时间次数");
    EXPECT_EQ(added.ConsumeCount, 1);
    EXPECT_EQ(added.RemainConsumeCount, 1);
    EXPECT_EQ(added.EndDate, QDate(2025, 1, 31));
}

TEST_P(VipCardModelTest, CardValidation) {
    insertCard(1, "C1");
    insertCard(9, "C9", {}, kOther);
    // Each case changes a fresh copy of base, so the changes never add up across cases.
    TVipCard base;
    base.CardID = 2;
    base.CardNumber = "C2";
    base.VehicleID = 100;
    base.VehicleNumber = "粤A12345";
    base.CardDate = QDate(2024, 3, 1);
    base.BusinessMan = "P1";
    base.PersonName = "李四";
    struct Case {
        const char* what;
        std::function<void(TVipCard&)> change;
        bool salerRequired;
        QString message;
    } cases[] = {
        {"valid", [](TVipCard&) {}, true, ""},
        {"number of another card", [](TVipCard& c) { c.CardNumber = "C1"; }, false,
         "记录无法保存：卡号【C1】已存在，请输入其它卡号！"},
        {"existing card saved under another's number",
         [](TVipCard& c) {
             c.CardID = 3;
             c.CardNumber = "C1";
         },
         false, "记录无法保存：卡号【C1】已存在，请输入其它卡号！"},
        {"own number", [](TVipCard& c) { c.CardID = 1, c.CardNumber = "C1"; }, false, ""},
        {"another company's number", [](TVipCard& c) { c.CardNumber = "C9"; }, false, ""},
        {"no vehicle", [](TVipCard& c) { c.VehicleID = 0, c.VehicleNumber = "粤Z0"; }, false,
         "记录无法保存：车辆【粤Z0】不存在，请重新选择车辆！"},
        {"no salesperson", [](TVipCard& c) { c.PersonName = " "; }, true, "导购员不允许为空！"},
        {"no salesperson, not required", [](TVipCard& c) { c.BusinessMan = ""; }, false, ""},
        {"no date", [](TVipCard& c) { c.CardDate = QDate(); }, false, "记录无法保存：办卡日期不可以为空！"},
        {"ends before issue", [](TVipCard& c) { c.EndDate = QDate(2024, 2, 28); }, false,
         "失效日期不允许小于办卡日期！"},
        {"discount 0", [](TVipCard& c) { c.CardAgio = 0; }, false, "折扣在【0～1】之间，1表示不打折！"},
    };
    for (const Case& c : cases) {
        TVipCard card = base;
        c.change(card);
        // The number clash counts only other card ids of the same company: C1 under id 1 passes,
        // and kOther's C9 passes. A blank salesperson name is refused only when salerRequired is
        // set.
        EXPECT_EQ(VipCardRefusal(conn(), kComp, card, c.salerRequired), c.message) << c.what;
    }

    struct ItemCase {
        TVipCardItem item;
        QString message;
    };
    // Builds an item from the six fields that VipCardItemRefusal looks at.
    auto item = [](const QString& id, const QString& name, const QString& type, double count, QDate b,
                   QDate e) {
        TVipCardItem it;
        it.ServiceID = id;
        it.ServiceName = name;
        it.ConsumeType = type;
        it.ConsumeCount = count;
        it.BeginDate = b;
        it.EndDate = e;
        return it;
    };
    const QDate d1(2024, 1, 1), d2(2024, 2, 1);
    const ItemCase items[] = {
        {item("", "洗车", "次数", 1, d1, {}), "【项目明细】中【项目编码】不可以为空，请选择项目！"},
        {item("S9", "", "次数", 1, d1, {}), "【项目明细】中项目【S9】不存在，请重新选择！"},
        {item("S1", "洗车", "时间次数", 0, d1, d2), "类型是时间次数, 允许消费次数必须大于0！"},
        {item("S1", "洗车", "次数", 1, d1, d2), "类型是次数，失效日期必须为空！"},
        {item("S1", "洗车", "时间", 0, {}, d2), "类型是时间, 开始时间不允许为空！"},
        {item("S1", "洗车", "时间", 0, d1, {}), "类型是时间, 失效日期不允许为空！"},
        {item("S1", "洗车", "时间", 2, d1, d2), "类型是时间，允许消费次数必须为零！"},
        {item("S1", "洗车", "时间次数", 2, d2, d1), "失效日期不允许小于开始日期"},
        {item("S1", "洗车", "次数", 2, d1, {}), ""},
        {item("S1", "洗车", "时间", 0, d1, d2), ""},
    };
    // Each case expects exactly one message, the first rule the item breaks; valid items return an
    // empty string.
    for (const ItemCase& c : items)
        EXPECT_EQ(VipCardItemRefusal(c.item), c.message) << c.message.toStdString();
}

TEST_P(VipCardModelTest, OperationPreconditions) {
    enum Flag { None = 0, Paid = 1, OnAccount = 2, Opened = 4, Stopped = 8, Erased = 16 };
    // Paid outranks OnAccount when choosing CardState, and with neither flag the state is 在制.
    auto card = [](int flags) {
        TVipCard c;
        c.CardState = (flags & Paid) ? "收讫" : (flags & OnAccount) ? "入帐" : "在制";
        c.Activation = (flags & Opened) ? "Y" : "N";
        c.IsStop = (flags & Stopped) ? "Y" : "N";
        c.IsErase = (flags & Erased) ? "Y" : "N";
        return c;
    };
    // The none rights allow nothing; all sets only IsManager, which covers every rights check
    // below.
    TCardRights none;
    TCardRights all;
    all.IsManager = true;
    using Op = TCardOperation;
    struct Case {
        Op op;
        int flags;
        bool rights;
        bool browsing;
        bool allowed;
        QString message;
    } cases[] = {
        {Op::Activate, Paid | Opened, false, true, false, "该卡已经是开卡状态，不需要重复开卡！"},
        {Op::Activate, None, false, true, false, "该卡还未收款，不允许开卡使用！"},
        {Op::Activate, Paid | Stopped, false, true, false, "该卡已经停用，不允许开卡！"},
        {Op::Activate, OnAccount | Erased, false, true, false, "该卡已经作废，不允许开卡！"},
        {Op::Activate, OnAccount, false, false, true, ""},
        {Op::TopUp, Paid, false, true, false, "该卡还未开卡，无法充值！"},
        {Op::TopUp, Paid | Opened | Stopped, false, true, false, "该卡已经挂失停用，无法充值！"},
        {Op::TopUp, Paid | Opened | Erased, false, true, false, "该卡已经作废，无法充值！"},
        {Op::TopUp, Paid | Opened, false, false, false, ""},
        {Op::TopUp, Paid | Opened, false, true, true, ""},
        {Op::StopOrResume, Paid, false, true, false, "没有挂失停用会员卡权限！"},
        {Op::StopOrResume, Paid | Erased, true, true, false, "该卡已经作废，不需要挂失停用！"},
        {Op::StopOrResume, Paid | Erased | Stopped, true, true, false, "该卡已经作废，不允许取消挂失！"},
        {Op::StopOrResume, Paid | Stopped, true, true, true, ""},
        {Op::Erase, Paid, false, true, false, "没有作废会员卡权限！"},
        {Op::Erase, Paid | Erased, true, true, false, "该卡已经挂失停用，不需要重复作废！"},
        {Op::Erase, None, true, true, true, ""},
        {Op::Transfer, Paid, false, true, false, "没有转让会员卡权限！"},
        {Op::Transfer, OnAccount, true, true, false, "该卡还未收款，不允许转让！"},
        {Op::Transfer, Paid | Stopped, true, true, false, "该卡已经挂失停用，不允许转让！"},
        {Op::Transfer, Paid | Erased, true, true, false, "该卡已经作废，不允许转让！"},
        {Op::Transfer, Paid, true, false, false, ""},
        {Op::AdjustPoints, OnAccount, false, true, false, "当前会员卡没有收讫，不允许调整积分！"},
        {Op::AdjustPoints, Paid | Stopped, false, true, false, "该卡已经停用，不允许调整积分！"},
        {Op::AdjustPoints, Paid | Erased, false, true, false, "该卡已经作废，不允许调整积分！"},
        {Op::AdjustPoints, Paid, false, false, true, ""},
        {Op::ShareVehicles, Erased, false, true, false, "没有设置会员卡共享车辆的权限！"},
        {Op::ShareVehicles, Erased, true, true, true, ""},
        {Op::LimitShops, Paid | Stopped, false, true, false, "该卡已经挂失停用，无法限定门店！"},
        {Op::LimitShops, Paid | Erased, false, true, false, "该卡已经作废，无法限定门店！"},
        {Op::LimitShops, None, false, true, true, ""},
        {Op::Payment, Paid, false, true, false, "结算单不是【在制】状态，无法进行\"收款\"操作！"},
        {Op::Payment, Stopped, false, true, false, "该卡已经停用，不允许收款！"},
        {Op::Payment, Erased, false, true, false, "该卡已经作废，不允许收款！"},
        {Op::Payment, None, false, true, true, ""},
        {Op::Refund, Paid, false, true, false, "没有退款的权限"},
        {Op::Refund, None, true, true, false, "单据没有收款，不允许退款！"},
        {Op::Refund, Paid | Stopped, true, true, false, "该卡已经停用，不允许退款！"},
        {Op::Refund, OnAccount | Erased, true, true, false, "该卡已经作废，不允许退款！"},
        {Op::Refund, OnAccount, true, true, true, ""},
        {Op::Edit, Paid, false, true, false, "该记录不是【在制】状态，不允许修改！"},
        {Op::Edit, Stopped, false, true, false, "该卡已经停用，不允许修改！"},
        {Op::Edit, Erased, false, true, false, "该卡已经作废，不允许修改！"},
        {Op::Delete, OnAccount, false, true, false, "该记录不是【在制】状态，不允许删除！"},
        {Op::Delete, None, false, true, true, ""},
    };
    int row = 0;
    for (const Case& c : cases) {
        const TCardOperationCheck check =
            CheckCardOperation(c.op, card(c.flags), c.rights ? all : none, c.browsing);
        EXPECT_EQ(check.Allowed, c.allowed) << "row " << row;
        EXPECT_EQ(check.Message, c.message) << "row " << row;
        ++row;
    }
    // Each switch lets its operation through without the manager flag.
    TCardRights stop;
    // CanStopCard alone lets StopOrResume through, and CanRPayMent alone lets Refund through,
    // without IsManager.
    stop.CanStopCard = true;
    EXPECT_TRUE(CheckCardOperation(Op::StopOrResume, card(Paid), stop).Allowed);
    TCardRights refund;
    refund.CanRPayMent = true;
    EXPECT_TRUE(CheckCardOperation(Op::Refund, card(Paid), refund).Allowed);
}

// Each suite runs once for every engine in testsupport::engines(), each named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ClientVehicleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, CardTypeTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, VipCardModelTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
