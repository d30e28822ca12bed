// The vehicle data module: presets of a new vehicle, the plate check, and a saved plate reaching
// every card of the vehicle in the same transaction.
#include "CustCareFixture.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "TAssembly.h"
#include "TdmlVehicle_D.h"

#include <vector>

namespace {

using VehicleDataModuleTest = CustCareModuleFixture<TdmlVehicle_D>;

TEST_P(VehicleDataModuleTest, ANewVehicleTakesThePresetsAndItsPlateMustBeNew) {
    dm->PresetClientID = 11;
    dm->PresetClientName = QStringLiteral("赵六");
    dm->PresetPlate = QStringLiteral("粤");
    dm->OpenClientVehicles(11);
    ds().append();
    EXPECT_EQ(ds().value("VehicleNumber").toString(), "粤");
    EXPECT_EQ(ds().value("SpellCode").toString(), "Y");
    EXPECT_EQ(ds().value("ClientID").toLongLong(), 11);
    EXPECT_EQ(ds().value("ClientName").toString(), "赵六");
    EXPECT_EQ(ds().value("Disabled").toString(), "N");
    ds().setValue("VehicleNumber", QStringLiteral("粤C00001")); // a disabled vehicle's plate
    EXPECT_FALSE(post());
    EXPECT_EQ(dm->TakeRefusal().text, "此车牌号已经存在，请重新输入！");
    ds().setValue("VehicleNumber", QStringLiteral("  "));
    EXPECT_FALSE(post());
    EXPECT_EQ(dm->TakeRefusal().text, "车牌不允许空！");
    ds().setValue("VehicleNumber", QStringLiteral("粤E55555"));
    ASSERT_TRUE(post()) << dm->TakeRefusal().text.toStdString();
    EXPECT_EQ(
        count("Vehicle", "CompID = 1 AND VehicleNumber = '粤E55555' AND ClientID = 11 AND Creator = '张三'"),
        1);
}

TEST_P(VehicleDataModuleTest, ARenamedPlateReachesTheCardsOfTheVehicleWithOrWithoutClient) {
    insertCard(1, "C1", {{"Vehicle", 102}, {"Client", 0}, {"Plate", "粤C00001"}});
    insertCard(2, "C2");
    dm->Open(QStringLiteral("粤C"));
    ASSERT_EQ(ds().recordCount(), 1);
    ds().edit();
    ds().setValue("VehicleNumber", QStringLiteral("粤C11111"));
    ASSERT_TRUE(post());
    EXPECT_EQ(cardValue(1, "VehicleNumber").toString(), "粤C11111");
    EXPECT_EQ(cardValue(2, "VehicleNumber").toString(), "粤A12345");

    dm->Open(QStringLiteral("粤A"));
    ASSERT_EQ(ds().recordCount(), 1);
    ds().edit();
    ds().setValue("Disabled", QStringLiteral("Y"));
    EXPECT_TRUE(ds().value("DisabledTime").isValid());
    ds().setValue("VehicleNumber", QStringLiteral("粤A54321"));
    ASSERT_TRUE(post());
    EXPECT_EQ(cardValue(2, "VehicleNumber").toString(), "粤A54321");
}

// A vehicle's brand comes with the type picked from the vehicle types, the public ones among them,
// whose brands the company's dictionary need not hold: it is kept as given, an entry or not.
TEST_P(VehicleDataModuleTest, AVehicleKeepsTheBrandItWasGivenWhetherTheDictionaryHasItOrNot) {
    dm->OpenClientVehicles(11);
    ds().append();
    ds().setValue("VehicleNumber", QStringLiteral("粤E55555"));
    ds().setValue("VehicleBrand", QStringLiteral("公用品牌"));
    ds().setValue("VehicleStyle", QStringLiteral("公用车型"));
    ASSERT_TRUE(post()) << dm->TakeRefusal().text.toStdString();
    EXPECT_EQ(count("Vehicle", "CompID = 1 AND VehicleNumber = '粤E55555' AND VehicleBrand = '公用品牌'"), 1);
    EXPECT_EQ(count("Dict", "CompID = 1 AND DictContent = '公用品牌'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, VehicleDataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
