/*
 * Writes a demonstration company's base data on the caller's open transaction. It adds dictionary
 * entries, sales and work items, goods whose opening stock is posted through TStockConfirmPosting,
 * a technician, a client with a vehicle, a card type, a supplier and a second shop with its depot,
 * then fills in the receipts' and company's texts. Dict, Client and Vehicle IDs and the supplier
 * number come from the company's counters. Items, goods, person and card use fixed codes, so the
 * company must not already hold them. The Company and SystemParam rows and the depot must already
 * exist. A failed posting throws db::Error, and the caller's transaction is left unfinished.
 */
#include "DemoCompany.h"

#include "CompanyCreator.h"
#include "Connection.h"
#include "DbError.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"
#include "TStockConfirmPosting.h"

#include <QDateTime>
#include <QStringList>

using db::Query;

namespace {

// One dictionary: its SortName as UTF-8, converted with fromUtf8 when inserted, and its entries in
// the order they are numbered.
struct DictEntries {
    const char* sort;
    QStringList contents;
};

} // namespace

void AddDemoData(db::Connection& conn, qint64 compId, const QString& shopId, qint64 depotId,
                 const QString& userName) {
    // One server time for every row and for the stock date, so that all demonstration rows carry
    // the same creation time.
    const QDateTime now = conn.serverNow();
    // The rows below use these entries by their exact text, so renaming one here also means
    // changing the rows that use it. Examples are the item types 美容/保养, the units 瓶/个/对, the goods
    // classes, the brand 大众 and the post 技师.
    const DictEntries dicts[] = {
        {"客户付款方式",
         {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"),
          QStringLiteral("银行卡")}},
        {"结算类型", {QStringLiteral("自付"), QStringLiteral("赠送")}},
        {"客户来源", {QStringLiteral("路过"), QStringLiteral("朋友介绍"), QStringLiteral("网络")}},
        {"预约来源", {QStringLiteral("电话"), QStringLiteral("微信"), QStringLiteral("到店")}},
        {"客户满意度", {QStringLiteral("满意"), QStringLiteral("一般"), QStringLiteral("不满意")}},
        {"计量单位", {QStringLiteral("瓶"), QStringLiteral("个"), QStringLiteral("对")}},
        {"销售项目类别", {QStringLiteral("美容"), QStringLiteral("保养")}},
        {"施工项目类别", {QStringLiteral("美容"), QStringLiteral("保养")}},
        {"商品分类", {QStringLiteral("油品"), QStringLiteral("配件")}},
        {"车型品牌", {QStringLiteral("大众"), QStringLiteral("丰田"), QStringLiteral("本田")}},
        {"员工-任职岗位", {QStringLiteral("技师"), QStringLiteral("前台")}},
        // What a purchase, a sale and an expense ask for: the accounts the money goes through, the
        // invoice types (收据 first, the card sale's default) and the subjects of expense bills.
        {"结算帐户", {QStringLiteral("现金"), QStringLiteral("银行存款"), QStringLiteral("微信")}},
        {"发票类型", {QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税专用发票")}},
        {"费用科目", {QStringLiteral("房租"), QStringLiteral("水电费"), QStringLiteral("办公用品")}},
        {"其它支出科目", {QStringLiteral("罚款"), QStringLiteral("捐赠")}},
        {"其它收入科目", {QStringLiteral("废品收入"), QStringLiteral("利息收入")}},
    };
    for (const DictEntries& d : dicts) {
        // Numbering restarts for each dictionary and is pre-incremented, so 客户付款方式 gets 现金 1, 微信
        // 2, 支付宝 3, 银行卡 4.
        int order = 0;
        // Each entry draws its own DictID from the company's Dict counter. SpellCode is
        // MakeSpellCode's result in upper case.
        for (const QString& content : d.contents)
            Query(conn, QStringLiteral(R"(INSERT INTO Dict (CompID, DictID, SortName, DictContent, SpellCode,
                          OrderNum, Disabled, Creator, CreatTime)
                      VALUES (:C, :ID, :Sort, :Text, :Spell, :Order, 'N', :User, :Now))"))
                .bind("C", compId)
                .bind("ID", NextID(conn, int(compId), QStringLiteral("Dict")))
                .bind("Sort", QString::fromUtf8(d.sort))
                .bind("Text", content)
                .bind("Spell", MakeSpellCode(content).toUpper())
                .bind("Order", ++order)
                .bind("User", userName)
                .bind("Now", now)
                .exec();
    }

    // Sales items with fixed codes S001 to S003, whose ServiceType values are entries of 销售项目类别.
    // Their spell codes are written out here rather than computed.
    Query(conn, QStringLiteral(
                    R"(INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType, ServicePrice,
                      ServiceCost, SpellCode, BonusType, BonusNumber, Disabled)
                  VALUES (:C, 'S001', '普通洗车', '美容', 30, 5, 'PTXC', '金额', 3, 'N'),
                      (:C, 'S002', '打蜡', '美容', 120, 30, 'DL', '比例', 10, 'N'),
                      (:C, 'S003', '小保养', '保养', 80, 10, 'XBY', '金额', 10, 'N'))"))
        .bind("C", compId)
        .exec();
    // Work items W001 and W002, whose types are entries of 施工项目类别.
    Query(conn,
          QStringLiteral(R"(INSERT INTO WorkService (CompID, ServiceID, ServiceName, ServiceType, ManHour,
                  BonusPrice, SpellCode, Disabled)
              VALUES (:C, 'W001', '洗车', '美容', 0.5, 5, 'XC', 'N'),
                  (:C, 'W002', '更换机油', '保养', 0.5, 10, 'GHJY', 'N'))"))
        .bind("C", compId)
        .exec();
    // Goods G001 to G003, whose InvClass and Invunit values are entries of 商品分类 and 计量单位. Their
    // StockPrice is the price the opening stock below is posted at.
    Query(conn,
          QStringLiteral(R"(INSERT INTO Inventory (CompID, InvCode, InvName, InvStd, InvSpellCode, InvClass,
                  Invunit, SellPrice, StockPrice, Costobject, Disabled)
              VALUES (:C, 'G001', '机油', '4L', 'JY', '油品', '瓶', 260, 150, '油品', 'N'),
                  (:C, 'G002', '机油滤芯', '', 'JYLX', '配件', '个', 60, 25, '配件', 'N'),
                  (:C, 'G003', '雨刷', '24寸', 'YS', '配件', '对', 90, 40, '配件', 'N'))"))
        .bind("C", compId)
        .exec();
    // Opening stock, posted as the quick stock-in posts it, so that the stock on hand follows.
    const struct {
        const char* code;
        const char* unit;
        double amount, price;
    } stock[] = {{"G001", "瓶", 20, 150}, {"G002", "个", 30, 25}, {"G003", "对", 10, 40}};
    // Each opening stock line must name a good and unit written above, for example G001 with 瓶, 20
    // at 150, into depotId of shop shopId.
    for (const auto& s : stock) {
        TStockConfirmPosting p;
        p.CompID = int(compId);
        p.InvCode = QString::fromUtf8(s.code);
        p.InvUnit = QString::fromUtf8(s.unit);
        p.Price = s.price;
        p.Operator = userName;
        p.IsStockIn = true;
        p.StockOrderType = QStringLiteral("其它入库");
        p.Amount = s.amount;
        p.StockDate = now.date();
        p.DeptID = shopId;
        p.DepotID = depotId;
        p.Memo = QStringLiteral("演示数据");
        p.Now = now;
        QStringList errors;
        // Posting reports problems through errors instead of throwing. Any message is raised as
        // one db::Error, one message per line, and the remaining goods are not posted.
        p.PostStockConfirm(conn, errors); // inside the company's transaction
        if (!errors.isEmpty())
            throw db::Error(errors.join(QLatin1Char('\n')));
    }

    // The technician is assigned to the first shop (shopId). His post 技师 is an entry of 员工-任职岗位,
    // and PERSON_SYSUSER 'N' marks him as no login user.
    Query(conn, QStringLiteral(
                    R"(INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_RZBM,
                      PERSON_RZGW, PERSON_ZJM, PERSON_TY)
                  VALUES (:C, 'P001', '王师傅', 'N', :Dept, '技师', 'WSF', 'N'))"))
        .bind("C", compId)
        .bind("Dept", shopId)
        .exec();
    // Kept in a variable because the vehicle row below refers to this client.
    const qint64 clientId = NextID(conn, int(compId), QStringLiteral("Client"));
    Query(conn, QStringLiteral(R"(INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, SpellCode,
            ClientSource, MobilePhone, Creator, CreateTime)
        VALUES (:C, :ID, 'C0001', '张先生', 'ZXS', '路过', '13800138000', :User, :Now))"))
        .bind("C", compId)
        .bind("ID", clientId)
        .bind("User", userName)
        .bind("Now", now)
        .exec();
    // The vehicle belongs to the client just written. Its brand is an entry of 车型品牌.
    Query(conn,
          QStringLiteral(R"(INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID, VehicleBrand,
                  VehicleStyle, VehicleColor, Creator, CreateTime)
              VALUES (:C, :ID, '苏A12345', :Client, '大众', '帕萨特', '黑色', :User, :Now))"))
        .bind("C", compId)
        .bind("ID", NextID(conn, int(compId), QStringLiteral("Vehicle")))
        .bind("Client", clientId)
        .bind("User", userName)
        .bind("Now", now)
        .exec();
    // A stored-value card type with the fixed code K01.
    Query(conn,
          QStringLiteral(R"(INSERT INTO Card (CompID, CardID, CardName, CardType, CardSum, CardAgio, IsEdit,
                  SCIntegral, Disabled)
              VALUES (:C, 'K01', '储值卡', '金额卡', 500, 1, 'Y', 'N', 'N'))"))
        .bind("C", compId)
        .exec();

    // A supplier, so that a purchase can be tried at once.
    Query(conn, QStringLiteral(R"(INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, SpellCode,
                  ClientType, Telephone, MobilePhone, ClientLinker, InitSum, TotalSum, RemainSum, Disabled,
                  Creator, CreateTime)
              VALUES (:C, :ID, :Number, '华东汽配', 'HDQP', 'S', '025-84561234', '13912345678', '赵经理', 0, 0, 0,
                  'N', :User, :Now))"))
        .bind("C", compId)
        .bind("ID", NextID(conn, int(compId), QStringLiteral("Client")))
        .bind("Number", NextCode(conn, int(compId), QStringLiteral("GF"), QStringLiteral("SupplierNumber")))
        .bind("User", userName)
        .bind("Now", now)
        .exec();

    // A second shop with its own depot, so that a transfer between depots can be tried.
    AddShopWithDepot(conn, compId, QStringLiteral("0002"), QStringLiteral("分店"), userName, now);

    // What the receipts print at their top and after "客服电话".
    Query(conn,
          QStringLiteral(
              R"(UPDATE SystemParam SET PrintTitle = '演示汽车服务', PrintFoot = '谢谢惠顾，欢迎再次光临！'
        WHERE CompID = :C)"))
        .bind("C", compId)
        .exec();
    // Runs last, on the Company row that create() has already written.
    Query(conn, QStringLiteral(R"(UPDATE Company SET Tel = '025-88886666', Address = '南京市玄武区中山路1号'
        WHERE CompID = :C)"))
        .bind("C", compId)
        .exec();
}
