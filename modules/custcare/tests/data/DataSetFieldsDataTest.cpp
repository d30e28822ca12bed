// The data sets of customer care read the columns of their field lists: after opening, the fields
// come in the order of the lists (the order the grids show) with their labels, and joined and
// computed columns carry the value the statement gives them.
#include "CustCareFixture.h"
#include "RedeemPostings.h"
#include "ReportFilter.h"
#include "TdmlBespeaks_D.h"
#include "TdmlCardDefine_D.h"
#include "TdmlClientVisit_D.h"
#include "TdmlClient_D.h"
#include "TdmlRedeemOrder_D.h"
#include "TdmlVehicle_D.h"
#include "TdmlVipCard_D.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A data module opened on the fixture's rows, and the one of its data sets a case looks at.
struct Opened {
    // Owns the data module; data points into it, so data stays usable only while this Opened keeps
    // module alive.
    std::unique_ptr<TdmlBaseDBExp> module;
    db::ClientDataSet* data = nullptr;
};

// One data set to check: a name for SCOPED_TRACE and caseNamed, how to open it, the field names it
// must have and some of their labels.
struct FieldsCase {
    const char* what;
    std::function<Opened(db::Connection&)> open;
    // Compared as one string with the field names joined by single spaces, so it must list every
    // field, in order, with exactly one space between names and none at the ends.
    const char* fields; // in order, separated by spaces
    // Pairs of field name and expected display label, the label in UTF-8; fields not listed here
    // have their labels left unchecked.
    std::vector<std::pair<const char*, const char*>> labels;
};

// Creates the module, gives it the connection before the open callback runs, then picks the data
// set to look at. The callback is where each case supplies the module's own opening call and
// arguments.
template <class Module>
Opened opened(db::Connection& conn, const std::function<void(Module&)>& open,
              db::ClientDataSet* Module::*data = nullptr) {
    auto module = std::make_unique<Module>();
    module->SetConnection(&conn);
    open(*module);
    // With a member pointer the named data set of this module is taken; without one, the main set
    // qryClientData is taken.
    db::ClientDataSet* set = data ? module.get()->*data : module->qryClientData;
    // Moving the unique_ptr leaves the module at the same heap address, so set still points into
    // it after the return.
    return {std::move(module), set};
}

// Built once on the first call and shared by both tests; each open callback makes a new module, so
// no case sees another case's state.
const std::vector<FieldsCase>& cases() {
    static const std::vector<FieldsCase> all{
        {"clients",
         [](db::Connection& c) {
             return opened<TdmlClient_D>(c, [](TdmlClient_D& m) { m.Open(0, {}, {}); });
         },
         "CompID ClientID ClientNumber ClientName SpellCode ClientType MemberSign ClientSort ClientStyle "
         "Telephone "
         "MobilePhone Email ZipCode OtherContact Address Company Occupation Business DriveCard "
         "DriveCardCheck "
         "Birthday Interest MemberGrade TreatyInDate TreatyOutDate SMSGroup InvoiceName InvoiceAddress "
         "AccountNumber TaxNumber Bank CreditSign MaxCredit Area Sex ClientLinker Linker IDCardNumber "
         "InitIntegral ServiceIntegral OtherIntegral TotalIntegral RemainIntegral InitSum BeforeSum TotalSum "
         "RemainSum SellPriceType StandPriceType InitConsumeSum ConsumeSun IsShared cDefine1 cDefine2 "
         "cDefine3 "
         "cDefine4 cDefine5 cDefine6 iDefine1 iDefine2 iDefine3 iDefine4 dDefine1 dDefine2 dDefine3 dDefine4 "
         "Memo Disabled DisabledTime Creator CreateTime Updater UpdateTime ClientSource",
         {{"ClientName", "客户名称"},
          {"ConsumeSun", "消费总额"},
          {"Creator", "登记人"},
          {"ClientSource", "客户来源"}}},
        {"vehicles",
         [](db::Connection& c) { return opened<TdmlVehicle_D>(c, [](TdmlVehicle_D& m) { m.Open(); }); },
         "CompID VehicleID VehicleNumber SpellCode ClientID ClientNumber ClientName VehicleBrand "
         "VehicleStyle "
         "VehicleColor EnginNUmber DownNumber VINNumber PassNumber DriveNumber GearBoxNumber Driver "
         "DriverContact "
         "FactoryDate BuyDate CheckDate FirstCare InsuranceCheck PoadCheck NextCare NextCareKilo cDefine1 "
         "cDefine2 "
         "cDefine3 cDefine4 cDefine5 cDefine6 iDefine1 iDefine2 iDefine3 dDefine1 dDefine2 dDefine3 Memo "
         "Disabled "
         "DisabledTime Creator CreateTime Updater UpdateTime WXbind",
         {{"ClientName", "客户名称"}, {"WXbind", "微信绑定"}, {"Creator", "创建人"}}},
        {"cards",
         [](db::Connection& c) {
             return opened<TdmlVipCard_D>(c, [](TdmlVipCard_D& m) { m.Open({}, {}, {}, {}); });
         },
         "CompID CardID CardNumber CardName CardType CanEdit CardStyle ClientID ClientName MobilePhone "
         "ClientSource "
         "VehicleID VehicleNumber VehicleBrand VehicleStyle CardDate Activation ActivationDate TotalSum "
         "CardSum "
         "RemainTotalSum BalanceSum RemainBlanceSum EndDate IsMulti IsErase VehicleList IsStop Sector "
         "DeptName "
         "BusinessMan PERSON_NAME CardState LimitDept DefineCardID TotalIntegral RemainIntegral Memo",
         {{"CardNumber", "卡号"}, {"VehicleStyle", "车型"}, {"PERSON_NAME", "导购员"}}},
        {"visits",
         [](db::Connection& c) {
             return opened<TdmlClientVisit_D>(c, [](TdmlClientVisit_D& m) { m.Open(ReportFilter{}, {}); });
         },
         "CVID CompID CVNumber CVType CVVehicleID CVVehicleNumber CVClientName CVPhone CVVehicleStyle "
         "CVBillID "
         "CVDutyMan PERSON_NAME PERSON_RZBM DeptName CVCustomerEva CVVisitContent CVProcessType "
         "CVProcessResult "
         "CVState CVCensor CVCensorTime CVIsVip Creator CreateTime Updater UpdateTime VehicleNumber "
         "VehicleStyle "
         "ClientName MobilePhone",
         {{"PERSON_NAME", "责任人"}, {"DeptName", "责任部门"}, {"Creator", "回访人"}}},
        {"appointments",
         [](db::Connection& c) {
             return opened<TdmlBespeaks_D>(c, [](TdmlBespeaks_D& m) { m.Open(ReportFilter{}, true); });
         },
         "CompID BespeaksID BespeaksOrderID DeptID DeptName VehicleNumber VehicleStyle MobilePhone "
         "ClientName "
         "BespeakSource PersonID SalesPerson ServiceID ServiceName OtherServiceName BespeakDatetime "
         "BeWorkDatetime "
         "InDeptDatetime WorkDatetime OrderState ClosePersonID ClosePersonName CloseCause CloseDatetime Memo "
         "Creator CreateTime Updater UpdateTime VehicleID ClientID DictValue",
         {{"SalesPerson", "销售员"}, {"ClosePersonName", "关闭人"}, {"DictValue", "预约来源优先级"}}},
        {"card types",
         [](db::Connection& c) {
             return opened<TdmlCardDefine_D>(c, [](TdmlCardDefine_D& m) { m.Open({}); });
         },
         "CompID CardID CardName CardType CardSum CardAgio IsEdit BonusType BonusNumber SCIntegral Disabled "
         "DisabledTime Memo Creator CreateTime Updater UpdateTime",
         {{"CardID", "编码"}, {"DisabledTime", "停用日期"}}},
        {"card type items",
         [](db::Connection& c) {
             // Same module and opening call as "card types", but the case reads the detail set
             // qryClientDetail instead of the main set.
             return opened<TdmlCardDefine_D>(
                 c, [](TdmlCardDefine_D& m) { m.Open({}); }, &TdmlCardDefine_D::qryClientDetail);
         },
         "CompID CardItemID CardID ServiceID ServiceName ConsumeType ConsumeCount ConsumeTime Disabled "
         "DisabledTime Memo Creator CreateTime Updater UpdateTime",
         {{"ServiceName", "项目名称"}, {"ConsumeTime", "有效期(天)"}}},
        {"card type discounts",
         [](db::Connection& c) {
             // Again the card type module, this time reading its discount set qryClientAgio.
             return opened<TdmlCardDefine_D>(
                 c, [](TdmlCardDefine_D& m) { m.Open({}); }, &TdmlCardDefine_D::qryClientAgio);
         },
         "CompID CardAgioID CardID CardAgioType ObjiectID ObjiectName Agio Disabled DisabledTime Memo "
         "Creator "
         "CreateTime Updater UpdateTime",
         {{"ObjiectName", "折扣对象名称"}}},
        {"redemptions",
         [](db::Connection& c) {
             // The condition "1 = 1" is true for every row, so this query selects every
             // redemption; SetUp inserts exactly one, order 7.
             return opened<TdmlRedeemOrder_D>(c,
                                              [](TdmlRedeemOrder_D& m) { m.Query(QStringLiteral("1 = 1")); });
         },
         "CompID OrderID IntegralBH CardID ClientID IntegralSum OrderDate OrderType DeptID DepotID PersonID "
         "OrderState IsCensor Censor CheckoutDate Accounter AccountDate IsCancel OldOrderID Memo Creator "
         "CreateTime Updater UpdateTime CardNumber CardName VehicleNumber RemainIntegral ClientName "
         "MobilePhone "
         "ClientSource DeptName PERSON_NAME",
         {{"IsCensor", "已审核"},
          {"CheckoutDate", "审核时间"},
          {"AccountDate", "入帐时间"},
          {"CardNumber", "卡号"}}},
        {"redemption lines",
         [](db::Connection& c) {
             return opened<TdmlRedeemOrder_D>(
                 c, [](TdmlRedeemOrder_D& m) { m.Query(QStringLiteral("1 = 1")); },
                 &TdmlRedeemOrder_D::qryClientDetail);
         },
         "CompID RedeemOrderID OrderID CardID ClientID OrderDate GoodsType GoodsID GoodsUnit Amount Integral "
         "DepotID IsStockOut IsDispatching IsRequisitioned IsComplete iCostPrice iCost Memo Creator "
         "CreateTime "
         "OldOrderID OldRedeemOrderID OldIntegralBH GoodsName GoodsPrice DepotName GoodsTypeName",
         {{"IsStockOut", "已出库"}, {"GoodsName", "商品名称"}, {"GoodsTypeName", "类型"}}},
    };
    // Returns a reference to the static list, which lives until the program ends.
    return all;
}

// Linear search by C-string comparison; the first case with that name wins. An unknown name throws
// invalid_argument carrying the name, so a misspelt lookup fails the test instead of returning a
// bad reference.
const FieldsCase& caseNamed(const char* what) {
    for (const FieldsCase& c : cases())
        if (qstrcmp(c.what, what) == 0)
            return c;
    throw std::invalid_argument(what);
}

// Sets the assembly's connection and company as logIn does, but leaves the user unset and keeps no
// message texts.
class DataSetFieldsDataTest : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        GetAssembly()->Connection = &conn();
        GetAssembly()->CompID = kComp;
        // The new answerer says yes to every request; the one it replaces is kept in previous so
        // TearDown can put it back.
        previous = SetMessageAnswerer([](const MessageRequest&) { return true; });
        // One redemption of card C1 with a line, so that its lines open.
        insertCard(1, "C1", {{"State", QStringLiteral("收讫")}, {"Activation", "Y"}});
        // Order 7 belongs to card 1 and client 10 with 80 points, redemption type and state '在制';
        // IsCensor and IsCancel are not given, and ComputedColumnsReadTheirValues expects them to
        // read "N".
        run("INSERT INTO IntegralOrder (CompID, OrderID, IntegralBH, CardID, ClientID, IntegralSum, "
            "OrderDate, "
            "OrderType, DeptID, OrderState) VALUES (:C, 7, 'JF1', 1, 10, 80, :Day, :Type, '01', '在制')",
            {{"C", kComp}, {"Day", QDateTime(QDate(2024, 3, 2), QTime(0, 0))}, {"Type", kRedemptionType}});
        run("INSERT INTO RedeemOrder (CompID, RedeemOrderID, OrderID, GoodsType, GoodsID, GoodsUnit, Amount, "
            "Integral) VALUES (:C, 70, 7, 'S', 'S1', '次', 1, 80)",
            {{"C", kComp}});
    }
    // Restores the answerer and clears the connection so later tests do not use this fixture's
    // globals; the assembly's CompID is left as set.
    void TearDown() override {
        SetMessageAnswerer(previous);
        GetAssembly()->Connection = nullptr;
    }

    MessageAnswerer previous;
};

// Walks every case in turn; SCOPED_TRACE labels each failure with the case name.
TEST_P(DataSetFieldsDataTest, FieldsComeInTheOrderOfTheirListWithTheirLabels) {
    for (const FieldsCase& c : cases()) {
        SCOPED_TRACE(c.what);
        const Opened o = c.open(conn());
        // ASSERT_TRUE returns from the whole test body, so a set that did not open also skips the
        // cases after it.
        ASSERT_TRUE(o.data->active());
        QStringList names;
        for (int i = 0; i < o.data->fieldCount(); ++i)
            names << o.data->field(i)->fieldName();
        // Both sides are single-space separated: for "card type discounts" the 14 names become one
        // line that must match the literal character for character.
        EXPECT_EQ(names.join(QLatin1Char(' ')), QLatin1String(c.fields));
        for (const auto& [field, label] : c.labels)
            EXPECT_EQ(o.data->fieldByName(QLatin1String(field)).displayLabel(), QString::fromUtf8(label))
                << field;
    }
}

// Opens the redemption and its lines on the single order and line from SetUp, so each set has
// exactly one record to read.
TEST_P(DataSetFieldsDataTest, ComputedColumnsReadTheirValues) {
    const Opened head = caseNamed("redemptions").open(conn());
    ASSERT_EQ(head.data->recordCount(), 1);
    // A flag never set reads "N"; the card's number comes through the join.
    EXPECT_EQ(head.data->value("IsCensor").toString(), "N");
    EXPECT_EQ(head.data->value("IsCancel").toString(), "N");
    // The card number is not stored on the order; it comes through CardID 1, the card inserted as
    // "C1".
    EXPECT_EQ(head.data->value("CardNumber").toString(), "C1");
    const Opened lines = caseNamed("redemption lines").open(conn());
    ASSERT_EQ(lines.data->recordCount(), 1);
    EXPECT_EQ(lines.data->value("IsStockOut").toString(), "N");
    EXPECT_EQ(lines.data->value("GoodsTypeName").toString(), QStringLiteral("项目"));
    // IsStockOut takes part in updates while GoodsTypeName does not, so posting writes back the
    // flag but not the type name.
    EXPECT_TRUE(lines.data->fieldByName("IsStockOut").inUpdate());
    EXPECT_FALSE(lines.data->fieldByName("GoodsTypeName").inUpdate());
}

// Runs every test once per engine from testsupport::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DataSetFieldsDataTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
