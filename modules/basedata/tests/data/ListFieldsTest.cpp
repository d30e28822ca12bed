// The fields every base-data list opens with: their order (the grids show that order), and the
// columns a grid shows with their captions.
#include "BasisDataFixture.h"
#include "TdmlDept_D.h"
#include "TdmlDict_D.h"
#include "TdmlEmployees_D.h"
#include "TdmlInventory_D.h"
#include "TdmlMaterial_D.h"
#include "TdmlService_D.h"
#include "TdmlSupplier_D.h"
#include "TdmlVehicleType_D.h"
#include "TdmlWeChatMsgSet_D.h"
#include "TdmlWorkService_D.h"

#include <functional>

namespace {

// One row of the table-driven check. It holds the list's name for the failure trace, a factory
// that builds and opens its module, and the two expected strings.
struct ListCase {
    const char* list;
    // Creates the data module on the connection and opens its list.
    std::function<std::unique_ptr<TdmlBaseDBExp>(db::Connection&)> open;
    // Field names joined by single spaces, so no field name may contain a space.
    const char* fields; // every field, in order
    // `Name:Caption` pairs for visible fields only, space-separated and in field order. A caption
    // containing a space would break the match.
    const char* shown;  // the fields a grid shows, with their captions
};

// Wires the module to the connection before running `open`, because every opening call in `kCases`
// queries through that connection. It returns the module as its base type so that all cases share
// one `std::function` signature. That requires `T` to derive from `TdmlBaseDBExp`.
template <class T>
std::unique_ptr<TdmlBaseDBExp> make(db::Connection& conn, const std::function<void(T&)>& open) {
    auto dml = std::make_unique<T>();
    dml->SetConnection(&conn);
    open(*dml);
    return dml;
}

// Each module is opened with empty filters, or an empty list for Employees. Only the field
// metadata is compared, so an empty table is enough. Some lists show `CompID` and some do not, so
// each `shown` string is spelled out in full.
const ListCase kCases[] = {
    {"Dict", [](db::Connection& c) { return make<TdmlDict_D>(c, [](TdmlDict_D& d) { d.Query(QString()); }); },
     "CompID DictID SortName DictContent DictValue SpellCode OrderNum Disabled DisabledTime Memo Creator "
     "CreatTime Updater UpdateTime",
     "CompID:企业号 DictID:编码 SortName:字典类别 DictContent:字典内容 "
     "DictValue:字典值 SpellCode:助记码 OrderNum:排序 Disabled:停用 "
     "DisabledTime:停用时间 Memo:备注 Creator:登记人 CreatTime:登记时间 "
     "Updater:变更人 UpdateTime:变更日期"},
    {"Inventory",
     [](db::Connection& c) {
         // `Query(class, search)`, where both are empty so no filter applies.
         return make<TdmlInventory_D>(c, [](TdmlInventory_D& d) { d.Query(QString(), QString()); });
     },
     "CompID InvCode InvName InvStd InvSpellCode InvBarCode InvClass Invstyle InvOrigin Invunit PackUnit "
     "PackAmount Costobject Factory Commonstyle Othername InvLocation SupplierCode SupplierName MaxStorage "
     "MinStorage Stockwarning WarningDays Warranty WarrantyDays Stockprice SellPrice SellPrice1 SellPrice2 "
     "SellPrice3 MinSellPrice Vcodes cDefine1 cDefine2 cDefine3 cDefine4 cDefine5 cDefine6 iDefine1 iDefine2 "
     "iDefine3 dDefine1 dDefine2 dDefine3 Memo Disabled DisabledTime Creator CreateTime Updater UpdateTime "
     "UseTimes BonusType BonusNumber",
     "CompID:企业号 InvCode:商品编码 InvName:商品名称 InvStd:规格型号 "
     "InvSpellCode:助记码 InvBarCode:条形码 InvClass:商品分类 "
     "Invstyle:商品类型 InvOrigin:产地 Invunit:计量单位 "
     "PackUnit:包装单位 PackAmount:包装数量 Costobject:成本对象 "
     "Factory:生产厂家 Commonstyle:通用类型 Othername:其它名称 "
     "InvLocation:默认货位 SupplierCode:指定供应商编码 "
     "SupplierName:指定供应商 MaxStorage:最高库存 MinStorage:最低库存 "
     "Stockwarning:库存预警 WarningDays:预警天数 Warranty:质保商品 "
     "WarrantyDays:质保天数 Stockprice:进价 SellPrice:零售价 "
     "SellPrice1:销售价格1 SellPrice2:销售价格2 SellPrice3:销售价格3 "
     "MinSellPrice:最低限价 Vcodes:适用车型 cDefine1:cDefine1 "
     "cDefine2:cDefine2 cDefine3:cDefine3 cDefine4:cDefine4 cDefine5:cDefine5 "
     "cDefine6:cDefine6 iDefine1:iDefine1 iDefine2:iDefine2 iDefine3:iDefine3 "
     "dDefine1:dDefine1 dDefine2:dDefine2 dDefine3:dDefine3 Memo:备注 "
     "Disabled:停用 DisabledTime:停用时间 Creator:登记人 "
     "CreateTime:登记时间 Updater:变更人 UpdateTime:变更时间 "
     "UseTimes:使用次数 BonusType:奖金计提方式 "
     "BonusNumber:奖金金额比例"},
    {"Material",
     [](db::Connection& c) {
         // `Open(search, goods class)`, where both are empty.
         return make<TdmlMaterial_D>(c, [](TdmlMaterial_D& d) { d.Open(QString(), QString()); });
     },
     "CompID MaterialID InvCode InvName InvStd InvClass InvStyle InvBarCode InvSpellCode UseTimes CountTimes "
     "Disabled DisabledTime Memo Creator CreateTime Updater UpdateTime",
     "MaterialID:材料号 InvCode:商品编码 InvName:商品名称 "
     "InvStd:规格型号 InvClass:商品分类 UseTimes:使用次数 "
     "CountTimes:已使用次数 Disabled:停用 DisabledTime:停用时间 Memo:备注 "
     "Creator:创建人 CreateTime:创建时间"},
    {"Service", [](db::Connection& c) { return make<TdmlService_D>(c, [](TdmlService_D& d) { d.Open(); }); },
     "CompID ServiceID ServiceName ServiceType ServicePrice ServicePrice1 ServicePrice2 ServicePrice3 "
     "ManHour "
     "ServiceCost SpellCode BonusType BonusNumber BonusPacksType BonusPacksNumber Disabled DisabledTime "
     "WXReserve WXServiceName WXServiceType Summary SaleInfo Memo Creator CreateTime Updater UpdateTime",
     "ServiceName:项目名称 ServiceType:项目类别 ServicePrice:价格 "
     "ManHour:标准工时 ServiceCost:成本 BonusType:奖金计提方式 "
     "BonusNumber:奖金金额比例 Disabled:停用 DisabledTime:停用日期"},
    {"WorkService",
     [](db::Connection& c) { return make<TdmlWorkService_D>(c, [](TdmlWorkService_D& d) { d.Open(); }); },
     "CompID ServiceID ServiceName ServiceType ManHour BonusPrice SettlementPice WageService SpellCode "
     "Disabled DisabledTime Memo Creator CreateTime Updater UpdateTime",
     "ServiceID:项目编码 ServiceName:项目名称 ServiceType:项目类别 "
     "ManHour:标准工时 BonusPrice:奖金单价 SettlementPice:结算单价 "
     "WageService:薪金类别 Disabled:停用 DisabledTime:停用时间 Memo:备注"},
    {"Supplier",
     [](db::Connection& c) { return make<TdmlSupplier_D>(c, [](TdmlSupplier_D& d) { d.Open(); }); },
     "CompID ClientID ClientNumber ClientName SpellCode ClientType ClientSort ClientStyle Telephone "
     "MobilePhone Email ZipCode OtherContact Address InvoiceName InvoiceAddress AccountNumber TaxNumber Bank "
     "Area ClientLinker Linker InitSum BeforeSum TotalSum RemainSum cDefine1 cDefine2 cDefine3 cDefine4 "
     "cDefine5 cDefine6 iDefine1 iDefine2 iDefine3 iDefine4 dDefine1 dDefine2 dDefine3 dDefine4 Memo "
     "Disabled DisabledTime Creator CreateTime Updater UpdateTime",
     "ClientName:供应商名称 Telephone:电话传真 MobilePhone:手机号码 "
     "ClientLinker:联系人 RemainSum:剩余欠款 Disabled:停用 "
     "DisabledTime:停用日期"},
    {"VehicleType",
     [](db::Connection& c) { return make<TdmlVehicleType_D>(c, [](TdmlVehicleType_D& d) { d.Open(); }); },
     "CompID VehicleTypeID VehicleStyle VehicleBrand VehicleClass VehicleSort MinPrice MaxPrice SpellCode "
     "InProduce InSell IsPublic",
     "VehicleStyle:车型名称 VehicleBrand:品牌 VehicleClass:车系 "
     "VehicleSort:车型级别 MinPrice:最低价 MaxPrice:最高价 "
     "SpellCode:助记码 InProduce:在产 InSell:在售 IsPublic:公用车型"},
    {"WeChatMsgSet",
     [](db::Connection& c) { return make<TdmlWeChatMsgSet_D>(c, [](TdmlWeChatMsgSet_D& d) { d.Open(); }); },
     "ID Type MsgContent MsgTitle MsgFooter Enabled EnabledTime Updater UpdateTime",
     "ID:模板ID Type:消息类型 MsgContent:消息标准模板 MsgTitle:消息头 "
     "MsgFooter:消息尾 Enabled:启用 EnabledTime:启用日期 Updater:变更人 "
     "UpdateTime:变更日期"},
    {"Dept", [](db::Connection& c) { return make<TdmlDept_D>(c, [](TdmlDept_D& d) { d.Query(); }); },
     "CompID DeptID DeptName SpellCode ParentID IsLast IsShop Manager Tel Address Long lat GPS Disabled "
     "DisabledTime Memo Creator CreateTime Updater UpdateTime DepotID PDeptName",
     "CompID:企业号 DeptID:门店编号 DeptName:门店名称 SpellCode:助记码 "
     "ParentID:上级门店编号 IsLast:是否末级 IsShop:是否门店 "
     "Manager:负责人 Tel:电话 Address:地址 Long:经度 lat:纬度 GPS:GPS显示 "
     "Disabled:停用 DisabledTime:停用日期 Memo:备注 Creator:登记人 "
     "CreateTime:登记日期 Updater:变更人 UpdateTime:变更时间 DepotID:仓库 "
     "PDeptName:上级门店名称"},
    {"Employees",
     [](db::Connection& c) { return make<TdmlEmployees_D>(c, [](TdmlEmployees_D& d) { d.OpenList({}); }); },
     "CompID PERSON_ID PERSON_NAME PERSON_SYSUSER PERSON_CYM PERSON_SFZH PERSON_CSRQ PERSON_SEX PERSON_HKXZ "
     "PERSON_BYZK PERSON_CSD PERSON_MZ PERSON_JG PERSON_HYZK PERSON_ZZMM PERSON_RZBM PERSON_RZGW PERSON_ZW "
     "PERSON_HYGZJL PERSON_YGXS PERSON_GZZT PERSON_CJGZRQ PERSON_JBDWRQ PERSON_QDRQ PERSON_ZZRQ PERSON_ZGXL "
     "PERSON_XW PERSON_BYXX PERSON_BYRQ PERSON_ZY PERSON_ZC PERSON_ZCDJ PERSON_PYRQ PERSON_JZDD PERSON_HJ "
     "PERSON_JTDH PERSON_PHONE PERSON_EMAIL PERSON_YH PERSON_ZH PERSON_ZJM PERSON_CREATORID PERSON_CREATOR "
     "PERSON_CREATETIME PERSON_PASSWORD PERSON_TY PERSON_ISMANAGER PERSON_MEMO DeptName",
     "PERSON_ID:工号 PERSON_NAME:姓名 PERSON_SYSUSER:系统用户 "
     "PERSON_CYM:曾用名 PERSON_SFZH:身份证号 PERSON_CSRQ:出生日期 "
     "PERSON_SEX:性别 PERSON_HKXZ:户口性质 PERSON_BYZK:兵役状况 "
     "PERSON_CSD:出生地 PERSON_MZ:民族 PERSON_JG:籍贯 PERSON_HYZK:婚姻状况 "
     "PERSON_ZZMM:政治面貌 PERSON_RZBM:任职部门 PERSON_RZGW:任职岗位 "
     "PERSON_ZW:职务 PERSON_HYGZJL:行业工作经历 PERSON_YGXS:用工形式 "
     "PERSON_GZZT:工作状态 PERSON_CJGZRQ:参加工作日期 "
     "PERSON_JBDWRQ:进本单位日期 PERSON_QDRQ:签订日期 "
     "PERSON_ZZRQ:终止日期 PERSON_ZGXL:最高学历 PERSON_XW:学位 "
     "PERSON_BYXX:毕业学校 PERSON_BYRQ:毕业日期 PERSON_ZY:专业 "
     "PERSON_ZC:职称 PERSON_ZCDJ:职称等级 PERSON_PYRQ:聘用日期 "
     "PERSON_JZDD:居住地点 PERSON_HJ:户籍 PERSON_JTDH:家庭电话 "
     "PERSON_PHONE:手机 PERSON_EMAIL:电子邮件 PERSON_YH:银行 PERSON_ZH:账号 "
     "PERSON_ZJM:助记码 PERSON_CREATORID:登记人工号 PERSON_CREATOR:登记人 "
     "PERSON_CREATETIME:登记时间 PERSON_PASSWORD:密码 PERSON_TY:停用 "
     "PERSON_ISMANAGER:管理员 PERSON_MEMO:备注 DeptName:任职部门名称"},
};

using ListFieldsTest = BasisDataFixture;

// Compares each list's fields in data set order and its visible captions against the table. The
// grids show the fields in that order.
TEST_P(ListFieldsTest, EveryListOpensWithItsFieldsInOrderAndItsCaptions) {
    for (const ListCase& c : kCases) {
        // Labels any failure with the list's name, since all lists run inside one test.
        SCOPED_TRACE(c.list);
        // The module is owned per iteration and destroyed before the next list is opened.
        const std::unique_ptr<TdmlBaseDBExp> dml = c.open(conn());
        const db::ClientDataSet& ds = *dml->qryClientData;
        QStringList fields, shown;
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const db::Field& f = *ds.field(i);
            fields << f.fieldName();
            // Hidden fields count toward `fields` but are left out of `shown`. A field that
            // becomes visible or hidden changes only the second string.
            if (f.visible())
                shown << f.fieldName() + QLatin1Char(':') + f.displayLabel();
        }
        // Both sides are compared as `std::string`, so a mismatch prints the full joined strings.
        EXPECT_EQ(fields.join(QLatin1Char(' ')).toStdString(), c.fields);
        EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), c.shown);
    }
}

// The list check runs once per engine from `testsupport::engines()`.
INSTANTIATE_TEST_SUITE_P(Engines, ListFieldsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
