/*
 * Edits the company's material numbers: the list reads Material rows joined to their goods and to
 * a count of the work-order lines that used each number, while saves go to the Material table.
 * Open rebuilds the statement from kMaterialSelect plus either a query-dialog condition or the
 * search and class filters, then binds the parameters and reopens. Typing a goods code reaches
 * InvCodeChanged through FieldChanged, which fills the goods columns. ApplyChosenGoods and
 * ValidateBeforePost write InvCode with lookupOff_ set, so that look-up does not run again for
 * values they already hold. A save needs a material number, an existing goods code and a
 * non-negative number of uses.
 */
#include "TdmlMaterial_D.h"

#include "BasisDataUtils.h"
#include "FieldDefs.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "QueryCondition.h"
#include "SearchCondition.h"

#include <QScopedValueRollback>

namespace {

using namespace fielddefs;

// The material numbers' columns with their goods' columns, in the order the list shows them.
QVector<db::FieldDef> MaterialFields() {
    // Only CompID, MaterialID, InvCode and UseTimes come from Material itself; the joined columns
    // come from Inventory or from the Used count. COALESCE turns a missing count into 0, so a unit
    // with no work-order lines lists CountTimes 0 rather than null.
    return QVector<db::FieldDef>{
               hidden(key(def("CompID", db::FieldType::LargeInt))),
               key(text("MaterialID", 30, "材料号")),
               text("InvCode", 10, "商品编码"),
               joined(text("InvName", 50, "商品名称"), "Inventory.InvName"),
               joined(text("InvStd", 40, "规格型号"), "Inventory.InvStd"),
               joined(text("InvClass", 30, "商品分类"), "Inventory.InvClass"),
               hidden(joined(text("InvStyle", 30, "商品类型"), "Inventory.Invstyle")),
               hidden(joined(text("InvBarCode", 30), "Inventory.InvBarCode")),
               hidden(joined(text("InvSpellCode", 50), "Inventory.InvSpellCode")),
               number("UseTimes", "使用次数"),
               joined(integer("CountTimes", "已使用次数"), "COALESCE(Used.CountTimes, 0)"),
           } +
           StampFieldDefs({.creator = "创建人",
                           .createTime = "创建时间",
                           .updater = "更新人",
                           .updateTime = "更新时间",
                           .hidden = {"Updater", "UpdateTime"}});
}

// The list's statement exposes every column under its own name, so that the query dialog's plain
// field names (CountTimes among them, already 0 for an unused unit) apply to it directly.
const QString kMaterialSelect = QStringLiteral("SELECT * FROM (SELECT ") +
                                SelectList(MaterialFields(), QStringLiteral("Material")) +
                                QStringLiteral(
                                    R"( FROM Material
            LEFT JOIN Inventory ON Inventory.CompID = Material.CompID
                AND Inventory.InvCode = Material.InvCode
            LEFT JOIN (SELECT MaterialID, COUNT(*) AS CountTimes
                FROM WorkOrderItem
                WHERE CompID = :CompID AND MaterialID IS NOT NULL AND MaterialID <> ''
                GROUP BY MaterialID) Used ON Used.MaterialID = Material.MaterialID
            WHERE Material.CompID = :CompID) MaterialList
            WHERE 1 = 1)");

} // namespace

// The default statement is the unfiltered list until Open replaces it. Field changes reach
// FieldChanged only through the connection below, and a null field pointer is ignored.
TdmlMaterial_D::TdmlMaterial_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlMaterial_D"));
    qryClientData->setObjectName(QStringLiteral("qryMaterial"));
    DataSetProvider.setUpdateTable(QStringLiteral("Material"));
    qryData().setSql(kMaterialSelect + QStringLiteral(" ORDER BY MaterialID"));
    qryClientData->setFieldDefs(MaterialFields());
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

// Every name is a column of the outer MaterialList, so the joined goods name, size, bar code and
// spell code can be searched like Material's own columns.
const QStringList& TdmlMaterial_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("MaterialID"), QStringLiteral("InvName"),
                                     QStringLiteral("InvStd"), QStringLiteral("InvBarCode"),
                                     QStringLiteral("InvSpellCode")};
    return columns;
}

// A non-empty condition overrides both other filters: with condition "UseTimes > 3" and search
// text "abc", only the condition applies. Without a connection, the search condition is built with
// a default-constructed dialect.
void TdmlMaterial_D::Open(const QString& searchText, const QString& invClass,
                          const QueryCondition* condition) {
    qryClientData->close();
    QString sql = kMaterialSelect;
    const bool useCondition = condition && !condition->IsEmpty();
    const bool search = !useCondition && !searchText.isEmpty();
    const bool byClass = !useCondition && !invClass.isEmpty();
    if (useCondition)
        sql += QStringLiteral(" AND ") + condition->Text();
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (search)
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    if (byClass)
        sql += QStringLiteral(" AND InvClass = :InvClass");
    qryData().setSql(sql + QStringLiteral(" ORDER BY MaterialID"));
    // CompID is bound once but is named twice in the statement, in the Used subquery and in the
    // outer Material filter, so both read the same company.
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (useCondition)
        condition->BindTo(qryData());
    if (search)
        qryData().bind(QStringLiteral("Search"), SearchPattern(searchText));
    if (byClass)
        qryData().bind(QStringLiteral("InvClass"), invClass);
    qryClientData->open();
}

// Does nothing while the data set is closed. The map's keys match case-insensitively, so "invcode"
// fills InvCode. A missing key gives a null QVariant, and that null is written into the column.
void TdmlMaterial_D::ApplyChosenGoods(const QVariantMap& goods) {
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.active())
        return;
    if (!ds.isEditing())
        ds.edit();
    auto column = [&goods](const char* name) {
        for (auto it = goods.cbegin(); it != goods.cend(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    // Without this flag, writing InvCode would fire InvCodeChanged, which queries the goods again
    // and overwrites the columns set just below.
    lookupOff_ = true;
    try {
        ds.setValue(QStringLiteral("InvCode"), column("InvCode"));
        ds.setValue(QStringLiteral("InvName"), column("InvName"));
        ds.setValue(QStringLiteral("InvClass"), column("InvClass"));
        ds.setValue(QStringLiteral("InvStd"), column("InvStd"));
        ds.setValue(QStringLiteral("InvStyle"), column("InvStyle"));
        // UseTimes is parsed from its text form; a value that is missing or unreadable stores 0.0
        // instead.
        const db::ClerkNumber useTimes = db::ReadClerkNumber(column("UseTimes").toString());
        ds.setValue(QStringLiteral("UseTimes"), useTimes.valid ? useTimes.value() : 0.0);
    } catch (...) {
        lookupOff_ = false;
        throw;
    }
    lookupOff_ = false;
}

// Does nothing without a connection. For an unknown code it refuses and leaves the other goods
// columns as they were. The value indices follow the select list: 0 InvName, 1 InvClass, 2 InvStd,
// 3 Invstyle, 4 UseTimes, 5 Disabled.
void TdmlMaterial_D::InvCodeChanged(const QString& code) {
    if (!Connection)
        return;
    db::ClientDataSet& ds = *qryClientData;
    db::Query q(*Connection, QStringLiteral(R"(SELECT InvName, InvClass, InvStd, Invstyle, UseTimes, Disabled
                    FROM Inventory
                    WHERE CompID = :CompID AND InvCode = :InvCode)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("InvCode"), code);
    q.exec();
    if (!q.next()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("商品【%1】不存在，请重新选择或输入！").arg(code)));
        return;
    }
    const QString name = q.value(0).toString();
    ds.setValue(QStringLiteral("InvName"), name);
    // Disabled goods still show their name in the refusal, but their class, size, type and uses
    // are cleared, so no stale values from an earlier code remain.
    if (q.value(5).toString() == QLatin1String("Y")) {
        ds.fieldByName(QStringLiteral("InvClass")).clear();
        ds.fieldByName(QStringLiteral("InvStd")).clear();
        ds.fieldByName(QStringLiteral("InvStyle")).clear();
        ds.setValue(QStringLiteral("UseTimes"), 0.0);
        Refuse(
            TRuleOutcome::Refusal(QStringLiteral("商品【%1-%2】已停用，请重新选择或输入！").arg(code, name)));
        return;
    }
    ds.setValue(QStringLiteral("InvClass"), q.value(1));
    ds.setValue(QStringLiteral("InvStd"), q.value(2));
    ds.setValue(QStringLiteral("InvStyle"), q.value(3));
    ds.setValue(QStringLiteral("UseTimes"), q.value(4));
}

// The base checks run first. Each refusal returns at once, so only the first problem is reported.
bool TdmlMaterial_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    db::ClientDataSet& ds = *qryClientData;
    if (ds.value(QStringLiteral("MaterialID")).toString().trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("材料号不允许为空！")));
        return false;
    }
    const QString code = ds.value(QStringLiteral("InvCode")).toString().trimmed();
    if (code.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("商品编码不允许为空！")));
        return false;
    }
    // With no connection the code cannot be checked, and the save is refused as if the goods did
    // not exist.
    if (!Connection ||
        !RecordExists(*Connection, QStringLiteral(R"(SELECT 1
                          FROM Inventory
                          WHERE CompID = :CompID AND InvCode = :InvCode)"),
                      {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("InvCode"), code}})) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("商品编码不存在！")));
        return false;
    }
    // The code is stored as the goods hold it, so that the material refers to them.
    if (ds.value(QStringLiteral("InvCode")).toString() != code) {
        // The rollback resets lookupOff_ when it goes out of scope, even on an exception. Saving "
        // CH000001 " therefore stores "CH000001" without querying the goods again.
        const QScopedValueRollback<bool> noLookUp(lookupOff_, true);
        ds.setValue(QStringLiteral("InvCode"), code);
    }
    // Zero uses pass; only a negative count is refused.
    if (ds.fieldByName(QStringLiteral("UseTimes")).asFloat() < 0) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("使用次数不允许小于零！")));
        return false;
    }
    return true;
}

void TdmlMaterial_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    // A new unit has no work-order lines yet, which matches what the list shows for an unused
    // unit.
    dataSet.setValue(QStringLiteral("CountTimes"), 0);
}

// Changes made while the set is not in edit or insert, such as during opening, are ignored. A
// typed InvCode runs its look-up only while lookupOff_ is clear.
void TdmlMaterial_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (field.isNamed("Disabled"))
        ApplyDisabledChange(*qryClientData);
    else if (field.isNamed("InvCode") && !lookupOff_)
        InvCodeChanged(field.asString());
}

#include "moc_TdmlMaterial_D.cpp"
