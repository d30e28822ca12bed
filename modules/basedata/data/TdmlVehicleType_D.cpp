/*
 * Lists the company's vehicle types together with shared public types (CompID 0, IsPublic 'Y'),
 * which can be seen but not edited or deleted. Open unions the two sources with the same search
 * and brand filters, and the brand filter comes from CurrentBrand. New rows take CurrentBrand,
 * which CanAddToCurrentBrand requires to be chosen and not disabled in the brand dictionary. A
 * save needs a name and a brand, writes the row as the company's own non-public type, and rejects
 * a name already used under the same brand.
 */
#include "TdmlVehicleType_D.h"

#include "BasisDataUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SearchCondition.h"

namespace {

using namespace fielddefs;

// The vehicle types' columns in the order the list shows them.
QVector<db::FieldDef> VehicleTypeFields() {
    return {
        hidden(key(def("CompID", db::FieldType::LargeInt))),
        hidden(key(def("VehicleTypeID", db::FieldType::LargeInt, "编码"))),
        text("VehicleStyle", 30, "车型名称"),
        text("VehicleBrand", 30, "品牌"),
        text("VehicleClass", 30, "车系"),
        text("VehicleSort", 30, "车型级别"),
        amount("MinPrice", "最低价"),
        amount("MaxPrice", "最高价"),
        text("SpellCode", 30, "助记码"),
        text("InProduce", 10, "在产"),
        text("InSell", 10, "在售"),
        text("IsPublic", 1, "公用车型"),
    };
}

// The statement ends with "WHERE ", so every user appends its own condition right after it.
const QString kColumns =
    QStringLiteral("SELECT ") + SelectList(VehicleTypeFields()) + QStringLiteral(" FROM VehicleType WHERE ");

} // namespace

// The default statement reads only the company's rows; public types appear once Open runs. Brands
// are chosen from the BrandSort dictionary.
TdmlVehicleType_D::TdmlVehicleType_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlVehicleType_D"));
    qryClientData->setObjectName(QStringLiteral("qryVehicleType"));
    DataSetProvider.setUpdateTable(QStringLiteral("VehicleType"));
    qryData().setSql(kColumns + QStringLiteral("CompID = :CompID ORDER BY VehicleBrand, VehicleStyle"));
    qryClientData->setFieldDefs(VehicleTypeFields());
    ChooseFromDict(QStringLiteral("VehicleBrand"), QString::fromUtf8(BrandSort));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

const QStringList& TdmlVehicleType_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("VehicleStyle"), QStringLiteral("VehicleBrand"),
                                     QStringLiteral("SpellCode")};
    return columns;
}

// The same filter text is appended to both halves of the union. Search and Brand each appear twice
// but are bound once by name, and the ORDER BY sorts the combined result.
void TdmlVehicleType_D::Open(const QString& searchText) {
    qryClientData->close();
    QString filters;
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (!searchText.isEmpty())
        filters +=
            QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    if (!CurrentBrand.isEmpty())
        filters += QStringLiteral(" AND VehicleBrand = :Brand");
    qryData().setSql(kColumns + QStringLiteral("CompID = :CompID") + filters + QStringLiteral(" UNION ALL ") +
                     kColumns + QStringLiteral("CompID = 0 AND IsPublic = 'Y'") + filters +
                     QStringLiteral(" ORDER BY VehicleBrand, VehicleStyle"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!searchText.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(searchText));
    if (!CurrentBrand.isEmpty())
        qryData().bind(QStringLiteral("Brand"), CurrentBrand);
    qryClientData->open();
}

// Refuses when no brand is chosen. A brand that is disabled in the dictionary is refused only when
// a connection exists to check it.
bool TdmlVehicleType_D::CanAddToCurrentBrand() {
    if (CurrentBrand.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("必须先在左边树中选择车型品牌，然后才可以新增车型！")));
        return false;
    }
    if (Connection &&
        IsDictEntryDisabled(*Connection, GetCompID(), QString::fromUtf8(BrandSort), CurrentBrand)) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("【%1】车型品牌已经停用，不允许新增记录！").arg(CurrentBrand)));
        return false;
    }
    return true;
}

// Gives false when the set is closed, empty or inserting a row. While an existing row is edited,
// the stored value decides: a row stored as "Y" but shown as "N" still counts as public.
bool TdmlVehicleType_D::IsPublicRow() const {
    const db::ClientDataSet& ds = *qryClientData;
    if (!ds.active() || ds.isEmpty() || ds.state() == db::DataSetState::Insert)
        return false;
    // What the database holds decides, not what the row shows while it is being edited.
    db::Field& isPublic = ds.fieldByName(QStringLiteral("IsPublic"));
    const QVariant stored = ds.isEditing() && ds.updateStatus() != db::UpdateStatus::Inserted
                                ? isPublic.oldValue()
                                : isPublic.value();
    return stored.toString() == QLatin1String("Y");
}

// Gives false without a connection, so the duplicate check then passes. The row's own ID is
// excluded, so re-saving a type does not match itself. Only the company's rows are compared, so a
// public type with the same name does not conflict.
bool TdmlVehicleType_D::VehicleTypeExists(const QString& style, const QString& brand,
                                          qint64 vehicleTypeId) const {
    if (!Connection)
        return false;
    return RecordExists(*Connection, QStringLiteral(R"(SELECT 1
            FROM VehicleType
            WHERE CompID = :CompID AND VehicleStyle = :Style AND VehicleBrand = :Brand
                AND VehicleTypeID <> :ID)"),
                        {{QStringLiteral("CompID"), GetCompID()},
                         {QStringLiteral("Style"), style},
                         {QStringLiteral("Brand"), brand},
                         {QStringLiteral("ID"), vehicleTypeId}});
}

bool TdmlVehicleType_D::CanEdit() {
    if (IsPublicRow()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("公用车型不允许编辑！")));
        return false;
    }
    return TdmlBaseDBExp::CanEdit();
}

bool TdmlVehicleType_D::CanDelete() {
    if (IsPublicRow()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("公用车型不允许删除！")));
        return false;
    }
    return TdmlBaseDBExp::CanDelete();
}

// Name and brand must be more than spaces, but they are compared for duplicates as typed,
// untrimmed.
bool TdmlVehicleType_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    db::ClientDataSet& ds = *qryClientData;
    const QString style = ds.value(QStringLiteral("VehicleStyle")).toString();
    const QString brand = ds.value(QStringLiteral("VehicleBrand")).toString();
    if (style.trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("车型名称不允许为空！")));
        return false;
    }
    if (brand.trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("品牌不允许为空！")));
        return false;
    }
    // A CompID of 0 is replaced by the company's ID, and IsPublic is forced to "N", so a saved row
    // always belongs to the company.
    if (ds.value(QStringLiteral("CompID")).toLongLong() == 0)
        ds.setValue(QStringLiteral("CompID"), GetCompID());
    ds.setValue(QStringLiteral("IsPublic"), QStringLiteral("N"));
    if (VehicleTypeExists(style, brand, ds.value(QStringLiteral("VehicleTypeID")).toLongLong())) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("同品牌车型不允许重复！")));
        return false;
    }
    return true;
}

// Without a connection no VehicleTypeID is drawn and the key stays empty. The row starts in the
// brand chosen in the tree, marked in production and on sale.
void TdmlVehicleType_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    if (Connection)
        dataSet.setValue(QStringLiteral("VehicleTypeID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("VehicleType")));
    dataSet.setValue(QStringLiteral("VehicleBrand"), CurrentBrand);
    dataSet.setValue(QStringLiteral("InProduce"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("InSell"), QStringLiteral("Y"));
    dataSet.setValue(QStringLiteral("IsPublic"), QStringLiteral("N"));
}

// Each change of the name refreshes the upper-case spell code, but only during an edit.
void TdmlVehicleType_D::FieldChanged(db::Field& field) {
    if (qryClientData->isEditing() && field.isNamed("VehicleStyle"))
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
}

#include "moc_TdmlVehicleType_D.cpp"
