// The records a shop's day used stay whole where a clerk meets them: after a short day, every kind of
// base record is deleted and has its code changed through the data module its window uses. A record
// in use is refused in words, stays in the list and in the database, and nothing else is written; a
// second record of the same kind that nobody uses is deleted or renumbered without a word. A renamed
// class carries the goods filed under it, while the documents keep what they were written with.
#include "DemoShopTest.h"
#include "DictUtils.h"
#include "QtPrinters.h"
#include "StatementFault.h"
#include "TdmlCardDefine_D.h"
#include "TdmlClientVisit_D.h"
#include "TdmlDict_D.h"
#include "TdmlEmployees_D.h"
#include "TdmlInventory_D.h"
#include "TdmlMaterial_D.h"
#include "TdmlService_D.h"
#include "TdmlWorkService_D.h"
#include "TransactionBoxCheck.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace recordsinuse {

using namespace shopday;

const QString kInUse = QStringLiteral("该记录已经在后续业务中使用，不允许删除！");

QString CodeInUse(const char* caption) {
    return QStringLiteral("【%1】已经在后续业务中使用，不允许修改！").arg(QString::fromUtf8(caption));
}

// One kind of base record as its window lists it: the window, the table and key behind it, its data
// module opened on the list as the window opens it, the record the day used and a second one nobody
// uses.
struct Kind {
    const char* window;
    const char* table;
    const char* key;
    std::function<std::shared_ptr<TdmlBaseDBExp>()> open;
    QVariant used;
    QVariant unused;
};

// A kind whose code a clerk may retype: the codes each record is changed to and the words of the
// refusal for the one in use.
struct CodeKind {
    Kind kind;
    QVariant usedTo;
    QVariant unusedTo;
    const char* caption;
};

class RecordsInUseTest : public DemoShopTest {
protected:
    void SetUp() override {
        DemoShopTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ShortDay();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(conn().inTransaction());
        boxes.clear();
    }

    // --- The day, through the data modules the windows use ---

    template <class Module> std::shared_ptr<Module> Connected() {
        auto dm = std::make_shared<Module>();
        dm->SetConnection(&conn());
        dm->MessageForm = &refusalWindow;
        return dm;
    }

    qint64 AddDictEntry(const QString& sort, const QString& content) {
        auto dm = Connected<TdmlDict_D>();
        dm->CurrentSort = sort;
        dm->Query(sort);
        dm->qryClientData->append();
        dm->qryClientData->setValue("DictContent", content);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return dm->qryClientData->value("DictID").toLongLong();
    }
    void AddGoods(const QString& code, const QString& name, const QString& className) {
        auto dm = Connected<TdmlInventory_D>();
        dm->Query(className, {});
        ASSERT_TRUE(dm->BeginNew(className));
        dm->qryClientData->append();
        dm->qryClientData->setValue("InvCode", code);
        dm->qryClientData->setValue("InvName", name);
        dm->qryClientData->setValue("Invunit", QStringLiteral("瓶"));
        dm->qryClientData->setValue("SellPrice", 200);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    void AddMaterial(const QString& number, const QString& invCode) {
        auto dm = Connected<TdmlMaterial_D>();
        dm->Open({}, {});
        dm->qryClientData->append();
        dm->qryClientData->setValue("MaterialID", number);
        dm->qryClientData->setValue("InvCode", invCode);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    template <class Module> QString AddItem(const QString& className, const QString& name) {
        auto dm = Connected<Module>();
        dm->CurrentClass = className;
        dm->Open();
        dm->qryClientData->append();
        dm->AutoNumber();
        dm->qryClientData->setValue("ServiceName", name);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return dm->qryClientData->value("ServiceID").toString();
    }
    // A card type with, when service is given, one item of three uses of it.
    void AddCardType(const QString& code, const QString& name, const QString& kind, double price,
                     const QString& service) {
        auto dm = Connected<TdmlCardDefine_D>();
        dm->Open({});
        dm->qryClientData->append();
        dm->qryClientData->setValue("CardID", code);
        dm->qryClientData->setValue("CardName", name);
        dm->qryClientData->setValue("CardType", kind);
        dm->qryClientData->setValue("CardSum", price);
        if (!service.isEmpty()) {
            dm->qryClientDetail->append();
            dm->qryClientDetail->setValue("ConsumeType", QStringLiteral("次数"));
            dm->qryClientDetail->setValue("ServiceID", service);
            dm->qryClientDetail->setValue("ConsumeCount", 3);
            dm->qryClientDetail->post();
        }
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    QString AddPerson(const QString& id, const QString& name) {
        auto dm = Connected<TdmlEmployees_D>();
        dm->CurrentDeptID = kShop;
        dm->CurrentDeptName = QStringLiteral("总店");
        dm->OpenList({});
        dm->qryClientData->append();
        dm->qryClientData->setValue("PERSON_ID", id);
        dm->qryClientData->setValue("PERSON_NAME", name);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return id;
    }
    // The clerk fills in a person's telephone on his card: the save gives him his rows of a user.
    void TouchPerson(const QString& id) {
        auto dm = Connected<TdmlEmployees_D>();
        dm->OpenList({});
        ASSERT_TRUE(dm->qryClientData->locate(QStringLiteral("PERSON_ID"), id));
        dm->qryClientData->edit();
        dm->qryClientData->setValue("PERSON_PHONE", QStringLiteral("13700137000"));
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    qint64 AddClient(const QString& name) {
        auto dm = Connected<TdmlClient_D>();
        dm->OpenEmpty();
        dm->qryClientData->append();
        dm->qryClientData->setValue("ClientName", name);
        dm->AssignClientNumber();
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return dm->qryClientData->value("ClientID").toLongLong();
    }
    qint64 AddVehicle(qint64 clientId, const QString& plate) {
        auto dm = Connected<TdmlVehicle_D>();
        dm->PresetClientID = clientId;
        dm->OpenClientVehicles(clientId);
        dm->qryClientData->append();
        dm->qryClientData->setValue("VehicleNumber", plate);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return dm->qryClientData->value("VehicleID").toLongLong();
    }

    // A walk-in bill of the vehicle sold by 王师傅: one line of the item, one of the goods.
    qint64 SoldBill(const QString& plate, const QString& service, const QString& goods) {
        auto dm = Connected<TdmlSettleBill_D>();
        dm->OpenNone();
        dm->NewVehicleNumber = plate;
        dm->qryClientData->append();
        dm->qryClientData->setValue("PersonID", kWorker);
        dm->qryClientDetail->append();
        dm->qryClientDetail->setValue("ServiceID", service);
        dm->qryClientDetail->post();
        dm->cdsInv->append();
        dm->cdsInv->setValue("InvCode", goods);
        dm->cdsInv->setValue("AMount", 1);
        dm->cdsInv->post();
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return dm->qryClientData->value("BillID").toLongLong();
    }
    // 王师傅's work order on the bill's item line: the work item, done with the material number.
    void WorkOrderWithMaterial(qint64 billId, const QString& workItem, const QString& material) {
        auto dm = Connected<TdmlWorkOrder_D>();
        const qint64 line = FirstLine("SettleService", billId);
        dm->OpenForSource(billId, BillNumber(billId));
        dm->NewSettleBillID = double(billId);
        dm->NewSettleBillItemID = double(line);
        dm->NewBillNumber = BillNumber(billId);
        dm->NewVehicleNumber = kPlate;
        dm->NewOrderSource = workorder::kFromSettleBill;
        dm->qryClientData->append();
        dm->qryClientData->setValue("DeptID", kShop);
        dm->qryClientDetail->append();
        dm->qryClientDetail->setValue("WorkServiceID", workItem);
        dm->qryClientDetail->setValue("WorkNumber", 1);
        dm->qryClientDetail->setValue("PersonID", kWorker);
        dm->qryClientDetail->setValue("MaterialID", material);
        dm->qryClientDetail->post();
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    void Booking(const QString& plate) {
        auto dm = Connected<TdmlBespeaks_D>();
        dm->LoginDeptID = kShop;
        dm->LoginDeptName = QStringLiteral("总店");
        dm->Open(todayOnly(), true);
        dm->qryClientData->append();
        dm->qryClientData->setValue("VehicleNumber", plate);
        dm->qryClientData->setValue("BespeakSource", QStringLiteral("电话"));
        dm->qryClientData->setValue("PersonID", kWorker);
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    void Visit(const QString& phone, qint64 billId) {
        auto dm = Connected<TdmlClientVisit_D>();
        dm->Open(todayOnly(), {});
        dm->qryClientData->append();
        dm->LookupPhone(phone);
        dm->qryClientData->setValue("CVBillID", billId);
        dm->qryClientData->setValue("CVVisitContent", QStringLiteral("满意"));
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
    }
    // A card bill of the card: the clerk picks the card's item of the service in the card-item picker.
    qint64 CardItemBill(const QString& cardNumber, const QString& service) {
        auto dm = Connected<TdmlVipCardSettleBill_D>();
        dm->PickCardItems = [service](qint64) {
            return QStringLiteral(R"({"Records":[{"ServiceID":"%1"}]})").arg(service);
        };
        dm->OpenNone();
        dm->qryClientData->append();
        dm->qryClientData->setValue("PersonID", kWorker);
        dm->qryClientData->setValue("CardNumber", cardNumber);
        dm->qryClientData->setValue("ClientSource", QStringLiteral("朋友介绍"));
        EXPECT_EQ(dm->qryClientDetail->recordCount(), 1) << Told(*dm).toStdString();
        EXPECT_TRUE(Save(*dm->qryClientData)) << Told(*dm).toStdString();
        return dm->qryClientData->value("BillID").toLongLong();
    }
    // A card of the type for the vehicle, paid in cash.
    void SoldCard(const QString& type, const QString& number, const QString& plate, double price) {
        TVipCard card = NewVipCard(conn(), cardUser, today);
        const QVector<TVipCardItem> items = ApplyCardType(conn(), kComp, type, card, now);
        card.CardNumber = number;
        SetCardVehicle(conn(), kComp, card, plate);
        TPostingOutcome out = SaveVipCard(conn(), cardUser, card, items, true, false);
        ASSERT_TRUE(out.Done) << Outcome(out);
        out = PostCardPayment(conn(), cardUser, TCardPaymentSettings(), card.CardID, Cash(price), now);
        ASSERT_TRUE(out.Done) << Outcome(out);
    }

    // 张先生 comes in with 苏A12345: 王师傅 (seen to on his card first) books him, sells him a service
    // with oil bought on account that morning and does the work with a numbered can, a card of a type
    // with that service is sold to him and drawn on, and the shop calls him back about the bill.
    void ShortDay() {
        TouchPerson(kWorker);
        AddDictEntry(QStringLiteral("商品分类"), kOilClass);
        AddGoods(kOil, QStringLiteral("全合成机油"), kOilClass);
        AddMaterial(kCan, kOil);
        AddCardType(kServiceCard, QStringLiteral("保养卡"), QStringLiteral("项目卡"), 300, kService);
        supplier = AddSupplier(QStringLiteral("华北汽配"));
        TdmlPurchase_D purchase;
        const qint64 receipt = TradeBill(
            purchase, [&](db::ClientDataSet& h) { h.setValue("ClientID", supplier); }, kOil, "RKAmount", 10,
            120);
        const TPostingOutcome bought = PayPurchaseReceipt(conn(), kComp, receipt, kManager, now, {});
        ASSERT_TRUE(bought.Done) << Outcome(bought);
        ASSERT_EQ(
            value("SELECT State FROM StockOrder WHERE CompID = :C AND StockOrderID = :ID", {{"ID", receipt}})
                .toString(),
            QStringLiteral("入帐"));

        Booking(kPlate);
        const qint64 bill = SoldBill(kPlate, kService, kOil);
        WorkOrderWithMaterial(bill, kWorkItem, kCan);
        TPostingOutcome out = PaySettleBill(
            conn(), settleUser, bill,
            Cash(number("SELECT PaidMoney FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", bill}})),
            false, now);
        ASSERT_TRUE(out.Done) << Outcome(out);
        SoldCard(kServiceCard, QStringLiteral("V0101"), kPlate, 300);
        const qint64 cardBill = CardItemBill(QStringLiteral("V0101"), kService);
        out = PayVipCardSettleBill(conn(), settleUser, cardBill, Cash(0), false, TCardWindow::Editor, now);
        ASSERT_TRUE(out.Done) << Outcome(out);
        Visit(QStringLiteral("13800138000"), bill);

        // What the day used, as the tables hold it.
        vehicle =
            value("SELECT VehicleID FROM Vehicle WHERE CompID = :C AND VehicleNumber = :P", {{"P", kPlate}})
                .toLongLong();
        client = value("SELECT ClientID FROM Vehicle WHERE CompID = :C AND VehicleID = :V", {{"V", vehicle}})
                     .toLongLong();
        for (const auto& [table, where] : std::vector<std::pair<const char*, QString>>{
                 {"SettleService",
                  QStringLiteral("ServiceID = '%1' AND PersonID = '%2'").arg(kService, kWorker)},
                 {"SettleInv", QStringLiteral("InvCode = '%1'").arg(kOil)},
                 {"WorkOrderItem",
                  QStringLiteral("WorkServiceID = '%1' AND MaterialID = '%2' AND PersonID = '%3'")
                      .arg(kWorkItem, kCan, kWorker)},
                 {"Bespeaks", QStringLiteral("PersonID = '%1' AND DeptID = '%2'").arg(kWorker, kShop)},
                 {"ClientVisit", QStringLiteral("CVVehicleID = %1").arg(vehicle)},
                 {"VipCard",
                  QStringLiteral("DefineCardID = '%1' AND VehicleID = %2").arg(kServiceCard).arg(vehicle)},
                 {"StockOrder", QStringLiteral("ClientID = %1").arg(supplier)},
             }) {
            SCOPED_TRACE(table);
            ASSERT_GE(value(QStringLiteral("SELECT count(*) FROM %1 WHERE CompID = :C AND %2")
                                .arg(QLatin1String(table), where))
                          .toInt(),
                      1);
        }

        // A second record of each kind that nobody uses.
        idleVehicle = AddVehicle(client, QStringLiteral("苏A99999"));
        idleClient = AddClient(QStringLiteral("李四"));
        AddGoods(kIdleOil, QStringLiteral("半合成机油"), kOilClass);
        idleService = AddItem<TdmlService_D>(QStringLiteral("保养"), QStringLiteral("四轮定位"));
        idleWorkItem = AddItem<TdmlWorkService_D>(QStringLiteral("保养"), QStringLiteral("四轮定位"));
        AddMaterial(kIdleCan, kOil);
        idleSupplier = AddSupplier(QStringLiteral("华南汽配"));
        AddCardType(kIdleCardType, QStringLiteral("储值金卡"), QStringLiteral("金额卡"), 1000, {});
        AddPerson(kIdlePerson, QStringLiteral("李师傅"));
        AddShop(kIdleShop, QStringLiteral("城东店"));
        for (const auto& [sort, content] : std::vector<std::pair<QString, QString>>{
                 {QStringLiteral("商品分类"), QStringLiteral("添加剂")},
                 {QStringLiteral("销售项目类别"), QStringLiteral("钣喷")},
                 {QStringLiteral("车型品牌"), QStringLiteral("比亚迪")}})
            idleEntries[sort] = AddDictEntry(sort, content);
    }

    qint64 DictEntry(const QString& sort, const QString& content) {
        return value("SELECT DictID FROM Dict WHERE CompID = :C AND SortName = :S AND DictContent = :T",
                     {{"S", sort}, {"T", content}})
            .toLongLong();
    }

    // --- What a clerk meets ---

    // What the clerk was told of the last command: the data module's refusal, else the last box shown,
    // else, where an error got through to the window, its text. Empty when nothing was said.
    QString Told(TdmlBaseDataModule& dm, const QString& error = {}) {
        if (const TRuleOutcome refusal = dm.TakeRefusal(); !refusal.isNone())
            return refusal.text;
        if (!boxes.empty())
            return boxes.back().text;
        return error;
    }
    // 删除 on the current record, its question answered yes, as the list's toolbar runs it.
    QString Delete(TdmlBaseDBExp& dm) {
        boxes.clear();
        dm.TakeRefusal();
        QString error;
        try {
            dm.qryClientData->remove();
        } catch (const db::Abort&) {
        } catch (const db::Error& e) {
            error = e.text();
        }
        return Told(dm, error);
    }
    // 修改, the code retyped, 保存.
    QString ChangeCode(TdmlBaseDBExp& dm, const char* key, const QVariant& code) {
        boxes.clear();
        dm.TakeRefusal();
        QString error;
        try {
            dm.qryClientData->edit();
            dm.qryClientData->setValue(QLatin1String(key), code);
            dm.qryClientData->post();
        } catch (const db::Abort&) {
        } catch (const db::Error& e) {
            error = e.text();
        }
        return Told(dm, error);
    }
    int Rows(const char* table, const char* key, const QVariant& id) {
        return value(QStringLiteral("SELECT count(*) FROM %1 WHERE CompID = :C AND %2 = :K")
                         .arg(QLatin1String(table), QLatin1String(key)),
                     {{"K", id}})
            .toInt();
    }
    QStringList Differences(const testsupport::DatabaseSnapshot& before) {
        return testsupport::DatabaseSnapshot(database->admin()).differences(before);
    }

    template <class Module>
    std::function<std::shared_ptr<TdmlBaseDBExp>()> Opens(std::function<void(Module&)> open) {
        return [this, open] {
            auto dm = Connected<Module>();
            open(*dm);
            return std::shared_ptr<TdmlBaseDBExp>(dm);
        };
    }
    Kind DictKind(const char* sort, const QString& used) {
        const QString s = QString::fromUtf8(sort);
        return {"数据字典",
                "Dict",
                "DictID",
                Opens<TdmlDict_D>([s](TdmlDict_D& dm) {
                    dm.CurrentSort = s;
                    dm.Query(s);
                }),
                DictEntry(s, used),
                idleEntries.value(s)};
    }
    // The goods, item, shop and card type codes a clerk may retype.
    std::vector<CodeKind> CodeKinds() {
        return {
            {{"商品信息", "Inventory", "InvCode",
              Opens<TdmlInventory_D>([](TdmlInventory_D& dm) { dm.Query({}, {}); }), kOil, kIdleOil},
             QStringLiteral("JY09"),
             QStringLiteral("JY08"),
             "商品编码"},
            {{"销售项目", "Service", "ServiceID", Opens<TdmlService_D>([](TdmlService_D& dm) { dm.Open(); }),
              kService, idleService},
             QStringLiteral("S093"),
             QStringLiteral("S094"),
             "项目编码"},
            {{"门店管理", "Dept", "DeptID", Opens<TdmlDept_D>([](TdmlDept_D& dm) { dm.Query(); }), kShop,
              kIdleShop},
             QStringLiteral("0091"),
             QStringLiteral("0092"),
             "门店编号"},
            {{"会员卡定义", "Card", "CardID",
              Opens<TdmlCardDefine_D>([](TdmlCardDefine_D& dm) { dm.Open({}); }), kServiceCard,
              kIdleCardType},
             QStringLiteral("K91"),
             QStringLiteral("K92"),
             "编码"},
        };
    }
    // Every kind of base record the day used.
    std::vector<Kind> Kinds() {
        std::vector<Kind> kinds;
        for (const CodeKind& c : CodeKinds())
            kinds.push_back(c.kind);
        const std::vector<Kind> others = {
            {"车辆登记", "Vehicle", "VehicleID", Opens<TdmlVehicle_D>([](TdmlVehicle_D& dm) { dm.Open(); }),
             vehicle, idleVehicle},
            {"客户会员登记", "Client", "ClientID",
             Opens<TdmlClient_D>([](TdmlClient_D& dm) { dm.Open(ClientSearch::AllClients, {}, {}); }), client,
             idleClient},
            {"施工项目", "WorkService", "ServiceID",
             Opens<TdmlWorkService_D>([](TdmlWorkService_D& dm) { dm.Open(); }), kWorkItem, idleWorkItem},
            {"材料号维护", "Material", "MaterialID",
             Opens<TdmlMaterial_D>([](TdmlMaterial_D& dm) { dm.Open({}, {}); }), kCan, kIdleCan},
            {"供应商维护", "Client", "ClientID", Opens<TdmlSupplier_D>([](TdmlSupplier_D& dm) { dm.Open(); }),
             supplier, idleSupplier},
            {"员工档案管理", "PERSON", "PERSON_ID",
             Opens<TdmlEmployees_D>([](TdmlEmployees_D& dm) { dm.OpenList({}); }), kWorker, kIdlePerson},
            DictKind("商品分类", kOilClass),
            DictKind("销售项目类别", QStringLiteral("保养")),
            DictKind("车型品牌", QStringLiteral("大众")),
        };
        kinds.insert(kinds.end(), others.begin(), others.end());
        return kinds;
    }

    const QString kPlate = QStringLiteral("苏A12345");
    const QString kWorker = QStringLiteral("P001"); // 王师傅
    const QString kService = QStringLiteral("S003");
    const QString kWorkItem = QStringLiteral("W002");
    const QString kOilClass = QStringLiteral("机油");
    const QString kOil = QStringLiteral("JY01");
    const QString kIdleOil = QStringLiteral("JY02");
    const QString kCan = QStringLiteral("M0001");
    const QString kIdleCan = QStringLiteral("M0002");
    const QString kServiceCard = QStringLiteral("K02");
    const QString kIdleCardType = QStringLiteral("K03");
    const QString kIdlePerson = QStringLiteral("P009");
    const QString kIdleShop = QStringLiteral("0003");
    qint64 supplier = 0;
    qint64 vehicle = 0;
    qint64 client = 0;
    qint64 idleVehicle = 0;
    qint64 idleClient = 0;
    QString idleService;
    QString idleWorkItem;
    qint64 idleSupplier = 0;
    QMap<QString, qint64> idleEntries;
};

// The refusal is shown as the list's window shows it, in a box. While the clerk reads it, the refused
// record is back in its list as the current row and every other desktop may write; after 确定 it is
// still the current row, so a second 删除 asks about it, not about its neighbour.
TEST_P(RecordsInUseTest, ARecordInUseIsNotDeletedAndOneNobodyUsesIs) {
    const QVariant session = testsupport::SessionOf(conn());
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.window);
        SCOPED_TRACE(k.used.toString().toStdString());
        ASSERT_TRUE(k.used.isValid() && !k.used.isNull() && k.used != QVariant(0));
        const std::shared_ptr<TdmlBaseDBExp> dm = k.open();
        db::ClientDataSet& list = *dm->qryClientData;
        const QString key = QLatin1String(k.key);
        const int listed = list.recordCount();

        const testsupport::DatabaseSnapshot before(database->admin());
        ASSERT_TRUE(list.locate(key, k.used));
        QStringList shown;
        const MessageAnswerer recorder = SetMessageAnswerer([&](const MessageRequest& r) {
            shown << r.text;
            EXPECT_EQ(list.value(key), k.used) << "another record is current under the refusal";
            EXPECT_EQ(list.recordCount(), listed);
            const QString held = testsupport::DatabaseHeld(companyParams, session);
            EXPECT_TRUE(held.isEmpty()) << held.toStdString();
            return true;
        });
        EXPECT_EQ(Delete(*dm), kInUse);
        SetMessageAnswerer(recorder);
        EXPECT_EQ(shown, QStringList{kInUse});
        EXPECT_EQ(list.recordCount(), listed);
        EXPECT_EQ(list.value(key), k.used) << "the refused record is not the current one";
        EXPECT_EQ(list.changeCount(), 0);
        const QStringList written = Differences(before);
        EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Rows(k.table, k.key, k.used), 1);

        SCOPED_TRACE(k.unused.toString().toStdString());
        ASSERT_TRUE(list.locate(key, k.unused));
        EXPECT_EQ(Delete(*dm), QString());
        EXPECT_FALSE(list.locate(key, k.unused));
        EXPECT_EQ(list.recordCount(), listed - 1);
        EXPECT_EQ(Rows(k.table, k.key, k.unused), 0);
        EXPECT_EQ(Rows(k.table, k.key, k.used), 1);
    }
}

TEST_P(RecordsInUseTest, ACodeInUseIsNotChangedAndOneNobodyUsesIs) {
    for (const CodeKind& c : CodeKinds()) {
        const Kind& k = c.kind;
        SCOPED_TRACE(k.window);
        const std::shared_ptr<TdmlBaseDBExp> dm = k.open();
        db::ClientDataSet& list = *dm->qryClientData;
        const QString key = QLatin1String(k.key);

        const testsupport::DatabaseSnapshot before(database->admin());
        ASSERT_TRUE(list.locate(key, k.used));
        EXPECT_EQ(ChangeCode(*dm, k.key, c.usedTo), CodeInUse(c.caption));
        // Kept as typed, in edit, to put right or cancel; every row that names it still does.
        EXPECT_TRUE(list.isEditing());
        EXPECT_EQ(list.value(key), c.usedTo);
        const QStringList written = Differences(before);
        EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Rows(k.table, k.key, k.used), 1);
        EXPECT_EQ(Rows(k.table, k.key, c.usedTo), 0);
        list.cancel();
        EXPECT_TRUE(list.locate(key, k.used));

        ASSERT_TRUE(list.locate(key, k.unused));
        EXPECT_EQ(ChangeCode(*dm, k.key, c.unusedTo), QString());
        EXPECT_FALSE(list.isEditing());
        EXPECT_EQ(Rows(k.table, k.key, k.unused), 0);
        EXPECT_EQ(Rows(k.table, k.key, c.unusedTo), 1);
    }
}

TEST_P(RecordsInUseTest, ARenamedGoodsClassCarriesItsGoodsAndTheDocumentsKeepTheirText) {
    const QString renamed = QStringLiteral("润滑油");
    auto dict = Connected<TdmlDict_D>();
    dict->CurrentSort = QStringLiteral("商品分类");
    dict->Query(dict->CurrentSort);
    const testsupport::DatabaseSnapshot before(database->admin());
    ASSERT_TRUE(
        dict->qryClientData->locate(QStringLiteral("DictID"), DictEntry(dict->CurrentSort, kOilClass)));
    dict->qryClientData->edit();
    dict->qryClientData->setValue("DictContent", renamed);
    ASSERT_TRUE(Save(*dict->qryClientData)) << Told(*dict).toStdString();
    EXPECT_EQ(Told(*dict), QString());

    // The class tree of 商品信息 and 库存 lists the new name alone, and the goods are under it.
    QStringList classes;
    for (const TDictData& d : LoadDictEntries(conn(), kComp, dict->CurrentSort))
        classes << d.DictContent;
    EXPECT_TRUE(classes.contains(renamed)) << classes.join(u' ').toStdString();
    EXPECT_FALSE(classes.contains(kOilClass)) << classes.join(u' ').toStdString();
    auto goods = Connected<TdmlInventory_D>();
    goods->Query(renamed, {});
    QStringList codes;
    for (goods->qryClientData->first(); !goods->qryClientData->eof(); goods->qryClientData->next())
        codes << goods->qryClientData->value("InvCode").toString();
    EXPECT_EQ(codes, QStringList({kOil, kIdleOil}));
    goods->Query(kOilClass, {});
    EXPECT_EQ(goods->qryClientData->recordCount(), 0);
    auto materials = Connected<TdmlMaterial_D>();
    materials->Open({}, renamed);
    EXPECT_TRUE(materials->qryClientData->locate(QStringLiteral("MaterialID"), kCan));

    // Only the entry and the goods filed under it changed: the bills, the purchase and the stock keep
    // what they were written with.
    testsupport::DatabaseSnapshot after(database->admin());
    QStringList changed = after.changedTables(before);
    changed.sort();
    EXPECT_EQ(changed, QStringList({QStringLiteral("dict"), QStringLiteral("inventory")}))
        << after.differences(before).join(QLatin1Char('\n')).toStdString();

    // The renamed entry is still in use.
    ASSERT_TRUE(dict->qryClientData->locate(QStringLiteral("DictContent"), renamed));
    EXPECT_EQ(Delete(*dict), kInUse);
    EXPECT_TRUE(dict->qryClientData->locate(QStringLiteral("DictContent"), renamed));
    EXPECT_NE(DictEntry(dict->CurrentSort, renamed), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordsInUseTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace recordsinuse
