/*
 * Maintains the company's goods list. Query reopens it filtered by free text over name, spec,
 * barcode and spell code, and by class. BeginNew records the class that new rows then take, along
 * with default flags and bonus settings. Field changes made while editing copy the code into an
 * empty barcode and refresh the spell code and disabled stamp. The save check refuses rows missing
 * a name, a code, or the counts their flags require.
 */
#include "TdmlInventory_D.h"

#include "AssemblyUtils.h"
#include "BasisDataUtils.h"
#include "Dialect.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "SearchCondition.h"

namespace {

using namespace fielddefs;

// The goods' columns in the order the list shows them.
QVector<db::FieldDef> InventoryFields() {
    // Used both as the data set's field definitions and as the select list, so columns appear in
    // the statement in this order. The stamps sit between the custom fields and the use and bonus
    // columns.
    return QVector<db::FieldDef>{
               compId(),
               key(text("InvCode", 10, "商品编码", true)),
               text("InvName", 50, "商品名称"),
               text("InvStd", 40, "规格型号"),
               text("InvSpellCode", 50, "助记码"),
               text("InvBarCode", 30, "条形码"),
               text("InvClass", 30, "商品分类"),
               text("Invstyle", 30, "商品类型"),
               text("InvOrigin", 30, "产地"),
               text("Invunit", 10, "计量单位"),
               text("PackUnit", 30, "包装单位"),
               number("PackAmount", "包装数量"),
               text("Costobject", 50, "成本对象"),
               text("Factory", 30, "生产厂家"),
               text("Commonstyle", 30, "通用类型"),
               text("Othername", 50, "其它名称"),
               text("InvLocation", 30, "默认货位"),
               text("SupplierCode", 10, "指定供应商编码"),
               text("SupplierName", 50, "指定供应商"),
               number("MaxStorage", "最高库存"),
               number("MinStorage", "最低库存"),
               text("Stockwarning", 1, "库存预警"),
               number("WarningDays", "预警天数"),
               text("Warranty", 1, "质保商品"),
               number("WarrantyDays", "质保天数"),
               money("Stockprice", "进价"),
               money("SellPrice", "零售价"),
               money("SellPrice1", "销售价格1"),
               money("SellPrice2", "销售价格2"),
               money("SellPrice3", "销售价格3"),
               money("MinSellPrice", "最低限价"),
               text("Vcodes", 250, "适用车型"),
               text("cDefine1", 30, "cDefine1"),
               text("cDefine2", 30, "cDefine2"),
               text("cDefine3", 50, "cDefine3"),
               text("cDefine4", 50, "cDefine4"),
               text("cDefine5", 250, "cDefine5"),
               text("cDefine6", 250, "cDefine6"),
               number("iDefine1", "iDefine1"),
               number("iDefine2", "iDefine2"),
               number("iDefine3", "iDefine3"),
               dateTime("dDefine1", "dDefine1"),
               dateTime("dDefine2", "dDefine2"),
               dateTime("dDefine3", "dDefine3"),
           } +
           StampFieldDefs({.memoFirst = true}) +
           QVector<db::FieldDef>{number("UseTimes", "使用次数"), text("BonusType", 4, "奖金计提方式"),
                                 number("BonusNumber", "奖金金额比例")};
}

const QString kInventorySelect = QStringLiteral("SELECT ") + SelectList(InventoryFields()) +
                                 QStringLiteral(" FROM Inventory WHERE CompID = :CompID");

} // namespace

TdmlInventory_D::TdmlInventory_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlInventory_D"));
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    qryClientData->setFieldDefs(InventoryFields());
    // InvClass is picked from the dictionary sort for goods classes.
    ChooseFromDict(QStringLiteral("InvClass"), QStringLiteral("商品分类"));
    // Opens with no rows until Query is called.
    qryData().setSql(kInventorySelect + QStringLiteral(" AND 1<>1"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlInventory_D::OnFieldChanged);
}

void TdmlInventory_D::Query(const QString& className, const QString& searchText) {
    qryClientData->close();
    QString sql = kInventorySelect;
    // The dialect shapes the search clause; here it comes from the data set provider's connection,
    // not from Connection.
    const db::Dialect& dialect = DataSetProvider.connection()->dialect();
    if (!searchText.isEmpty()) {
        // The search clause and its bind are added under the same test, as are the class clause
        // and its bind. Example: searchText "bolt" with class "A" gives the base select, AND the
        // search condition, AND InvClass = :InvClass, then ORDER BY InvCode, with Search, InvClass
        // and CompID all bound.
        sql += QStringLiteral(" AND ") +
               SearchCondition(dialect,
                               {QStringLiteral("InvName"), QStringLiteral("InvStd"),
                                QStringLiteral("InvBarCode"), QStringLiteral("InvSpellCode")},
                               QStringLiteral("Search"));
    }
    if (!className.isEmpty())
        sql += QStringLiteral(" AND InvClass = :InvClass");
    sql += QStringLiteral(" ORDER BY InvCode");
    qryData().setSql(sql);
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!searchText.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(searchText));
    if (!className.isEmpty())
        qryData().bind(QStringLiteral("InvClass"), className);
    qryClientData->open();
}

bool TdmlInventory_D::BeginNew(const QString& className) {
    if (className.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("必须先在左边树中选择商品分类，然后才可以新增商品！")));
        return false;
    }
    // The class is only stored here; qryClientDataNewRecord copies it into each new row.
    CurrentClass = className;
    return true;
}

QString TdmlInventory_D::NextInvCode() {
    // Without a connection no code is drawn and the result is empty.
    if (!Connection)
        return {};
    return NextCode(*Connection, GetCompID(), QStringLiteral("CH"), QStringLiteral("InvCode"));
}

void TdmlInventory_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    dataSet.setValue(QStringLiteral("InvClass"), CurrentClass);
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("Stockwarning"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("Warranty"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("BonusType"), QStringLiteral("金额"));
    dataSet.setValue(QStringLiteral("BonusNumber"), 0);
}

void TdmlInventory_D::OnFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing())
        return;
    if (field->isNamed("InvCode")) {
        // The code is copied only into an empty barcode, so a barcode typed earlier is kept. For
        // example, code CH0005 fills an empty barcode with CH0005.
        if (ds.value(QStringLiteral("InvBarCode")).toString().trimmed().isEmpty())
            ds.setValue(QStringLiteral("InvBarCode"), field->asString());
    } else if (field->isNamed("InvName")) {
        ds.setValue(QStringLiteral("InvSpellCode"), UpperSpellCode(field->asString()));
    } else if (field->isNamed("Disabled")) {
        ApplyDisabledChange(ds);
    }
}

bool TdmlInventory_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    const db::ClientDataSet& ds = *qryClientData;
    auto refuse = [this](const char* message) {
        Refuse(TRuleOutcome::Refusal(QString::fromUtf8(message)));
        return false;
    };
    // Checks run in this order, and the first failure gives the only message.
    if (ds.value(QStringLiteral("InvName")).toString().trimmed().isEmpty())
        return refuse("商品名称不允许为空！");
    if (ds.value(QStringLiteral("InvCode")).toString().isEmpty())
        return refuse("商品编码不允许为空！");
    // A package unit needs a positive amount. A null or non-numeric amount reads as 0 and is
    // refused, as is a negative one.
    if (!ds.value(QStringLiteral("PackUnit")).toString().isEmpty() &&
        !(ds.value(QStringLiteral("PackAmount")).toDouble() > 0))
        return refuse("包装数量必须大于零！");
    // A null WarningDays also reads as 0 here, so a warning flag with no days is refused; the
    // warranty check below works the same way.
    if (ds.value(QStringLiteral("Stockwarning")).toString() == QLatin1String("Y") &&
        ds.value(QStringLiteral("WarningDays")).toDouble() == 0)
        return refuse("预警天数不允许为空！");
    if (ds.value(QStringLiteral("Warranty")).toString() == QLatin1String("Y") &&
        ds.value(QStringLiteral("WarrantyDays")).toDouble() == 0)
        return refuse("质保天数不允许为空！");
    return true;
}

#include "moc_TdmlInventory_D.cpp"
