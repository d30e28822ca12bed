/*
 * Holds the table of every reference the database keeps between rows of one company, and the list
 * of columns that read like references but are none. It turns both into the Reference and
 * NotReference values of References.h. Each kRows line names one child column, with a separate
 * line per row kind where one column names different tables. Its bit set of Rule is mapped by
 * References() onto onDelete, onKeyChange, checked and indexed, while isTextKey decides textKey
 * from the parent table alone. kNotReferences gives a space-separated column list per table with a
 * reason, and NotReferences() splits it into one entry per column. Both lists are built on the
 * first call and returned by reference after that, and ReadsLikeReference is the name test that
 * decides which columns the two lists must account for.
 */
#include "References.h"

namespace schema {

namespace {

// Bits of a Row's rule, combined with |. kRefuse is no bit at all, so a bare kRefuse row refuses
// both a parent delete and a key change and is checked when written. For example, kFollows |
// kUnchecked (6) gives Follows on key change, Refuse on delete and unchecked, and kGoesWith |
// kIndexed (9) gives GoesWith, unchecked and indexed.
enum Rule : unsigned {
    kRefuse = 0,
    kGoesWith = 1,  // deleted with the parent; not checked when written
    kFollows = 2,   // takes the parent's new key
    kUnchecked = 4, // a written row is not checked against its parent
    kIndexed = 8,   // the database gets an index for it: its parent is deleted in a day's work
};

// One reference as plain literals, field for field the Reference of References.h. when and
// parentWhen are either empty, meaning every row, or a condition in which "%1." stands for the
// row; rule is an or of Rule bits.
struct Row {
    const char* table;
    const char* column;
    const char* when;
    const char* parent;
    const char* key;
    const char* parentWhen;
    unsigned rule;
};

// Conditions over a row written as "%1.".
constexpr char kFromBill[] = "%1.OrderSource = '结算单'";
constexpr char kFromRedemption[] = "%1.OrderSource = '积分兑换'";
// Conditions over the parent row, used as parentWhen on Dict so that each class or brand column
// refers only to the entries of its own sort, even though all of them name the same key
// DictContent.
constexpr char kGoodsClass[] = "%1.SortName = '商品分类'";
constexpr char kItemClass[] = "%1.SortName = '销售项目类别'";
constexpr char kWorkClass[] = "%1.SortName = '施工项目类别'";
constexpr char kBrand[] = "%1.SortName = '车型品牌'";

// Per referring table, each of its references. Masters first, then cards, documents, lines, stock.
constexpr Row kRows[] = {
    // Shops, goods and items.
    {"Dept", "ParentID", "", "Dept", "DeptID", "", kRefuse},
    {"Dept", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"Inventory", "InvClass", "", "Dict", "DictContent", kGoodsClass, kFollows | kUnchecked},
    {"Service", "ServiceType", "", "Dict", "DictContent", kItemClass, kFollows | kUnchecked},
    {"WorkService", "ServiceType", "", "Dict", "DictContent", kWorkClass, kFollows | kUnchecked},
    {"VehicleType", "VehicleBrand", "", "Dict", "DictContent", kBrand, kFollows | kUnchecked},
    {"Material", "InvCode", "", "Inventory", "InvCode", "", kRefuse},
    {"PERSON", "PERSON_RZBM", "", "Dept", "DeptID", "", kRefuse},
    {"UserRight", "UserID", "", "PERSON", "PERSON_ID", "", kGoesWith | kUnchecked},
    {"UserParam", "UserID", "", "PERSON", "PERSON_ID", "", kGoesWith | kUnchecked},
    // Clients, vehicles, card types and their items.
    {"Vehicle", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"Vehicle", "VehicleBrand", "", "Dict", "DictContent", kBrand, kFollows | kUnchecked},
    {"CardItem", "CardID", "", "Card", "CardID", "", kGoesWith},
    {"CardItem", "ServiceID", "", "Service", "ServiceID", "", kRefuse},
    {"CardAgio", "CardID", "", "Card", "CardID", "", kGoesWith},
    {"CardAgio", "ObjiectID", "%1.CardAgioType = '项目'", "Service", "ServiceID", "", kRefuse},
    {"CardAgio", "ObjiectID", "%1.CardAgioType = '商品'", "Inventory", "InvCode", "", kRefuse},
    {"CardAgio", "ObjiectName", "%1.CardAgioType = '项目类别'", "Dict", "DictContent", kItemClass,
     kFollows | kUnchecked},
    {"CardAgio", "ObjiectName", "%1.CardAgioType = '商品分类'", "Dict", "DictContent", kGoodsClass,
     kFollows | kUnchecked},
    // Bookings and visits.
    {"Bespeaks", "DeptID", "", "Dept", "DeptID", "", kRefuse},
    {"Bespeaks", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"Bespeaks", "ClosePersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"ClientVisit", "CVVehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"ClientVisit", "CVBillID", "", "SettleBill", "BillID", "", kRefuse | kIndexed},
    // VIP cards, their items, top-ups, points and redemptions.
    {"VipCard", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"VipCard", "VehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"VipCard", "DefineCardID", "", "Card", "CardID", "", kRefuse},
    {"VipCardItem", "CardID", "", "VipCard", "CardID", "", kGoesWith},
    {"VipCardItem", "ServiceID", "", "Service", "ServiceID", "", kRefuse},
    {"FillCard", "CardID", "", "VipCard", "CardID", "", kRefuse},
    {"FillCard", "DeptID", "", "Dept", "DeptID", "", kRefuse},
    {"FillCard", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"FillCardItem", "FillID", "", "FillCard", "FillCardID", "", kGoesWith},
    {"FillCardItem", "ServiceID", "", "Service", "ServiceID", "", kRefuse},
    {"FillCardItem", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"IntegralOrder", "CardID", "", "VipCard", "CardID", "", kRefuse},
    {"IntegralOrder", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"IntegralOrder", "DeptID", "", "Dept", "DeptID", "", kRefuse},
    {"IntegralOrder", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"IntegralOrder", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"IntegralOrder", "OldOrderID", "", "IntegralOrder", "OrderID", "", kRefuse | kIndexed},
    {"RedeemOrder", "OrderID", "", "IntegralOrder", "OrderID", "", kGoesWith},
    {"RedeemOrder", "CardID", "", "VipCard", "CardID", "", kRefuse | kIndexed},
    {"RedeemOrder", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"RedeemOrder", "GoodsID", "%1.GoodsType = 'I'", "Inventory", "InvCode", "", kRefuse},
    {"RedeemOrder", "GoodsID", "%1.GoodsType = 'S'", "Service", "ServiceID", "", kRefuse},
    {"RedeemOrder", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"RedeemOrder", "OldOrderID", "", "IntegralOrder", "OrderID", "", kRefuse | kIndexed},
    {"RedeemOrder", "OldRedeemOrderID", "", "RedeemOrder", "RedeemOrderID", "", kRefuse | kIndexed},
    // Settle bills and their lines.
    {"SettleBill", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"SettleBill", "SellDeptID", "", "Dept", "DeptID", "", kRefuse},
    {"SettleBill", "SettleDeptID", "", "Dept", "DeptID", "", kRefuse},
    {"SettleBill", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"SettleBill", "VehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"SettleBill", "VipCardID", "", "VipCard", "CardID", "", kRefuse},
    {"SettleBill", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"SettleBill", "OldBillID", "", "SettleBill", "BillID", "", kRefuse | kIndexed},
    {"SettleService", "BillID", "", "SettleBill", "BillID", "", kGoesWith},
    {"SettleService", "ServiceID", "", "Service", "ServiceID", "", kRefuse},
    {"SettleService", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"SettleService", "OldBillID", "", "SettleBill", "BillID", "", kRefuse | kIndexed},
    {"SettleService", "OldBillItemID", "", "SettleService", "BillItemID", "", kRefuse | kIndexed},
    {"SettleInv", "BillID", "", "SettleBill", "BillID", "", kGoesWith},
    {"SettleInv", "InvCode", "", "Inventory", "InvCode", "", kRefuse},
    {"SettleInv", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"SettleInv", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"SettleInv", "OldBillID", "", "SettleBill", "BillID", "", kRefuse | kIndexed},
    {"SettleInv", "OldBillItemID", "", "SettleInv", "BillItemID", "", kRefuse | kIndexed},
    {"SettleOther", "BillID", "", "SettleBill", "BillID", "", kGoesWith},
    {"SettleOther", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"SettleOther", "OldBillID", "", "SettleBill", "BillID", "", kRefuse | kIndexed},
    {"SettleOther", "OldBillItemID", "", "SettleOther", "BillItemID", "", kRefuse | kIndexed},
    // Vouchers and the commission rows.
    {"AccountOrder", "DeptID", "", "Dept", "DeptID", "", kRefuse},
    {"AccountOrder", "VipCardID", "", "VipCard", "CardID", "", kRefuse | kIndexed},
    {"AccountOrder", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"AccountOrder", "VehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"AccountOrderItem", "OrderID", "", "AccountOrder", "OrderID", "", kGoesWith},
    {"AccountOrderItem", "BillID", "%1.BillType IN ('消费结算', '装饰结算')", "SettleBill", "BillID", "",
     kRefuse},
    {"AccountMX", "OrderID", "", "AccountOrder", "OrderID", "", kGoesWith},
    {"AccountMX", "OrderItemID", "", "AccountOrderItem", "OrderItemID", "", kGoesWith | kIndexed},
    {"AccountMX", "BillID", "", "SettleBill", "BillID", "", kRefuse},
    {"AccountMX", "SellDeptID", "", "Dept", "DeptID", "", kRefuse},
    {"AccountMX", "SettleDeptID", "", "Dept", "DeptID", "", kRefuse},
    {"AccountMX", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"AccountMX", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"AccountMX", "VehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"AccountMX", "VipCardID", "", "VipCard", "CardID", "", kRefuse | kIndexed},
    {"AccountMX", "ServiceID", "", "Service", "ServiceID", "", kRefuse},
    {"AccountMX", "Invcode", "", "Inventory", "InvCode", "", kRefuse},
    // Work orders.
    {"WorkOrder", "VehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"WorkOrder", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"WorkOrder", "SettleBillID", kFromBill, "SettleBill", "BillID", "", kRefuse},
    {"WorkOrder", "SettleBillID", kFromRedemption, "IntegralOrder", "OrderID", "", kRefuse},
    {"WorkOrder", "SettleBillItemID", kFromBill, "SettleService", "BillItemID", "", kRefuse},
    {"WorkOrder", "SettleBillItemID", kFromRedemption, "RedeemOrder", "RedeemOrderID", "", kRefuse},
    {"WorkOrder", "DeptID", "", "Dept", "DeptID", "", kRefuse},
    {"WorkOrderItem", "OrderID", "", "WorkOrder", "OrderID", "", kGoesWith},
    {"WorkOrderItem", "PersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"WorkOrderItem", "WorkServiceID", "", "WorkService", "ServiceID", "", kRefuse},
    {"WorkOrderItem", "MaterialID", "", "Material", "MaterialID", "", kRefuse},
    // Stock documents (requisitions among them) and the stock the database keeps.
    {"StockOrder", "DeptID", "", "Dept", "DeptID", "", kRefuse},
    {"StockOrder", "DepotID", "", "Depot", "DepotID", "", kRefuse},
    {"StockOrder", "InDepotID", "", "Depot", "DepotID", "", kRefuse},
    {"StockOrder", "ClientID", "", "Client", "ClientID", "", kRefuse},
    {"StockOrder", "OStockOrderID", "", "StockOrder", "StockOrderID", "", kRefuse | kIndexed},
    {"StockOrder", "DBCStockOrderID", "", "StockOrder", "StockOrderID", "", kRefuse},
    {"StockOrder", "BillID", kFromBill, "SettleBill", "BillID", "", kRefuse},
    {"StockOrder", "BillID", kFromRedemption, "IntegralOrder", "OrderID", "", kRefuse},
    {"StockOrder", "BillItemID", kFromBill, "SettleService", "BillItemID", "", kRefuse | kIndexed},
    {"StockOrder", "BillItemID", kFromRedemption, "RedeemOrder", "RedeemOrderID", "", kRefuse | kIndexed},
    {"StockOrder", "VehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"StockOrderItem", "StockOrderID", "", "StockOrder", "StockOrderID", "", kGoesWith},
    {"StockOrderItem", "InvCode", "", "Inventory", "InvCode", "", kRefuse},
    {"StockOrderItem", "DBCStockOrderID", "", "StockOrder", "StockOrderID", "", kRefuse | kIndexed},
    {"StockSum", "DepotID", "", "Depot", "DepotID", "", kUnchecked},
    {"StockSum", "InvCode", "", "Inventory", "InvCode", "", kUnchecked},
    // Commission orders.
    {"IntakeProxy", "IntakePVehicleID", "", "Vehicle", "VehicleID", "", kRefuse},
    {"IntakeProxy", "IntakePDeptID", "", "Dept", "DeptID", "", kRefuse},
    {"IntakeProxy", "IntakePPersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"IntakePService", "IntakePID", "", "IntakeProxy", "IntakePID", "", kGoesWith},
    {"IntakePService", "IntakePSServiceID", "", "Service", "ServiceID", "", kRefuse},
    {"IntakePService", "IntakePSPersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"IntakePInventory", "IntakePID", "", "IntakeProxy", "IntakePID", "", kGoesWith},
    {"IntakePInventory", "IntakePIInvCode", "", "Inventory", "InvCode", "", kRefuse},
    {"IntakePInventory", "IntakePIDepotID", "", "Depot", "DepotID", "", kRefuse},
    {"IntakePInventory", "IntakePIPersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
    {"IntakePOther", "IntakePID", "", "IntakeProxy", "IntakePID", "", kGoesWith},
    {"IntakePOther", "IntakePOPersonID", "", "PERSON", "PERSON_ID", "", kRefuse},
};

// The keys that are texts; every other key is a number.
bool isTextKey(const QString& parent) {
    // A parent not named here, such as Client or SettleBill, gets a number key, where 0 is
    // nothing. A new parent with a text key has to be added to this list, or its references are
    // treated as numbers.
    static const QStringList texts{"Inventory", "Service", "WorkService", "Material",
                                   "Card",      "PERSON",  "Dept",        "Dict"};
    return texts.contains(parent);
}

// One table's columns that read like references but are none. columns is a space-separated list,
// and why is the one reason shared by all of them.
struct Unreferenced {
    const char* table;
    const char* columns;
    const char* why;
};

// Reasons shared by several entries of kNotReferences, kept once here and copied into each entry.
constexpr char kScratch[] = "a scratch run's copy of the rows it reports, cleared with the run";
constexpr char kShared[] = "a table all companies share, written by the module installer and the shell";
constexpr char kUpkeep[] = "the stock upkeep's own work rows and marks, kept by the database beside StockSum";
constexpr char kKind[] = "the document of the kind the row names, kept as written";

// A table may appear more than once with different reasons, as Bespeaks and UserRight do.
// NotReferences turns each word of columns into its own entry, so the V_SettleBill line alone
// gives six entries.
constexpr Unreferenced kNotReferences[] = {
    {"Assembly", "Assembly_CreatorId AssemblyID", kShared},
    {"CMODULE", "CMODULE_ASSEMBLYID CMODULE_CREATORID CMODULE_PID", kShared},
    {"module", "MODULE_ASSEMBLYID AssemblyID ModuleID MODULE_PID", kShared},
    {"Bespeaks", "BespeaksOrderID", "the booking's own number"},
    {"Vehicle", "OpenID", "the WeChat follower bound to the vehicle, written outside the client"},
    {"StockSumQueue", "DocID DepotID InvCode", kUpkeep},
    {"StockSumWork", "DocID", kUpkeep},
    {"BULLETIN", "BULLETIN_WHRID", kShared},
    {"Msg", "MDID", "the function a reminder opens, a number of the shared function list"},
    {"UserRight", "MDID FatherMDID", "a number of the shared function list"},
    {"Client", "IDCardNumber", "a number typed on the card"},
    {"Inventory", "SupplierCode", "the supplier's number picked on the goods card, with its name beside it"},
    {"Bespeaks", "ServiceID", "the items a booking names, a list kept as written"},
    {"PERSON", "PERSON_CREATORID", "who created the row, a stamp kept as written"},
    {"IntegralOrder", "CodeID", kKind},
    {"AccountMX", "BillItemID", kKind},
    {"StockOrderItem", "IndentItemID DBCStockOrderItemID", kKind},
    {"StockSumState", "DepotID InvCode LastOrderID", kUpkeep},
    {"StockSumMark", "DepotID InvCode", kUpkeep},
    {"V_Vehicle", "ClientID", kScratch},
    {"V_SettleBill", "BillID VehicleID VipCardID ClientID SellDeptID PersonID", kScratch},
    {"V_BillMX", "BillID VehicleID VipCardID ClientID SellDeptID PersonID", kScratch},
    {"V_AccountOrder", "OrderID OrderItemID BillID", kScratch},
    {"V_BillHZ", "BillID VehicleID VipCardID SellDeptID SettleDeptID PersonID ServiceID", kScratch},
    {"V_StockHL", "DepotID InvCode", kScratch},
    {"V_StockHLFX", "DepotID InvCode", kScratch},
};

} // namespace

// Builds the list from kRows once, on the first call, through a function-local static whose
// initialisation runs only once; the order of kRows is kept, and later calls return the same
// vector.
const QVector<Reference>& References() {
    static const QVector<Reference> list = [] {
        QVector<Reference> out;
        for (const Row& r : kRows) {
            Reference ref;
            // Table, column and key names are ASCII and are read as Latin-1, while when and
            // parentWhen may hold Chinese text and are read as UTF-8.
            ref.table = QString::fromLatin1(r.table);
            ref.column = QString::fromLatin1(r.column);
            ref.when = QString::fromUtf8(r.when);
            ref.parent = QString::fromLatin1(r.parent);
            ref.key = QString::fromLatin1(r.key);
            ref.parentWhen = QString::fromUtf8(r.parentWhen);
            // Only kGoesWith deletes the child with its parent and only kFollows carries a new key
            // to it; any other rule, kRefuse included, refuses both.
            ref.onDelete = (r.rule & kGoesWith) ? WhenParentGoes::GoesWith : WhenParentGoes::Refuse;
            ref.onKeyChange = (r.rule & kFollows) ? WhenKeyChanges::Follows : WhenKeyChanges::Refuse;
            // A document's lines are written with their header in one transaction, before it where the
            // header's totals are their sum; the guard of the document's save and delete keeps the
            // header from going meanwhile.
            ref.checked = !(r.rule & (kUnchecked | kGoesWith));
            // The key's kind comes from the parent table alone: a reference to Dict or Inventory
            // is a text, one to Client or SettleBill a number.
            ref.textKey = isTextKey(ref.parent);
            // kIndexed does not depend on the other bits; AccountMX.OrderItemID carries it
            // together with kGoesWith, and the Old…ID columns carry it with kRefuse.
            ref.indexed = (r.rule & kIndexed) != 0;
            out << ref;
        }
        return out;
    }();
    return list;
}

// Expands kNotReferences once, on the first call, into one entry per table and column in list
// order, with the reason copied into each entry.
const QVector<NotReference>& NotReferences() {
    static const QVector<NotReference> list = [] {
        QVector<NotReference> out;
        for (const Unreferenced& u : kNotReferences)
            for (const QString& column : QString::fromLatin1(u.columns).split(QLatin1Char(' ')))
                out << NotReference{QString::fromLatin1(u.table), column, QString::fromUtf8(u.why)};
        return out;
    }();
    return list;
}

// A case-insensitive name test. A name ending in SpellCode, ZipCode or BarCode is turned down
// first, because it would otherwise match on Code. Any other name ending in ID or Code reads like
// a reference, so InvCode, PERSON_ID and CVBillID match while ClientName does not.
bool ReadsLikeReference(const QString& column) {
    // A spelling, postal or bar code is a text about the row itself.
    for (const char* text : {"SpellCode", "ZipCode", "BarCode"})
        if (column.endsWith(QLatin1String(text), Qt::CaseInsensitive))
            return false;
    return column.endsWith(QLatin1String("ID"), Qt::CaseInsensitive) ||
           column.endsWith(QLatin1String("Code"), Qt::CaseInsensitive);
}

} // namespace schema
