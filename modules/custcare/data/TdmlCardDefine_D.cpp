/*
 * Edits the company's card types together with two detail grids, the card's service items and its
 * discounts. The header set and the item set use the inherited provider and detail query, while
 * the discount set has its own provider, dataset and data source registered as a second detail.
 * All three are linked to the header through CompID and CardID. New rows get defaults and IDs from
 * NextID, and an item's consumption values and service name follow its edited fields. Each
 * validation hook asks a CardTypeRules function for a refusal text, shows a non-empty one through
 * Refuse and returns false.
 */
#include "TdmlCardDefine_D.h"

#include "CardTypeRules.h"
#include "Connection.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"

#include <QScopeGuard>

namespace {

using namespace fielddefs;

// Appends the stamp columns with these captions, so the header and both detail lists carry the
// same disabled time, creator and create time columns.
QVector<db::FieldDef> withStamps(QVector<db::FieldDef> defs) {
    return defs + StampFieldDefs({.disabledTime = "停用日期", .creator = "创建人", .createTime = "创建时间"});
}

db::FieldDef hiddenCompId() {
    return hidden(key(id("CompID")));
}

// CardID is a visible, editable key; when it is changed on a saved type, ApplyBeforeHeader moves
// the details to the new code.
QVector<db::FieldDef> cardTypeFields() {
    return withStamps({
        hiddenCompId(),
        key(text("CardID", 10, "编码", true)),
        text("CardName", 30, "卡名称", true),
        text("CardType", 6, "卡类型"),
        money("CardSum", "办卡金额"),
        number("CardAgio", "折扣"),
        text("IsEdit", 1, "允许编辑"),
        text("BonusType", 4, "奖金计提方式"),
        number("BonusNumber", "奖金金额比例"),
        text("SCIntegral", 1, "生成积分"),
    });
}

// ServiceName is filled by the detail query's join on Service, and by ItemFieldChanged while
// editing; CardID is hidden because onNewRecord copies it from the header.
QVector<db::FieldDef> itemFields() {
    return withStamps({
        hiddenCompId(),
        hidden(key(text("CardItemID", 10))),
        hidden(text("CardID", 10)),
        text("ServiceID", 10, "项目编码"),
        joined(text("ServiceName", 60, "项目名称"), QStringLiteral("s.ServiceName")),
        text("ConsumeType", 8, "类型"),
        number("ConsumeCount", "次数"),
        number("ConsumeTime", "有效期(天)"),
    });
}

QVector<db::FieldDef> agioFields() {
    return withStamps({
        hiddenCompId(),
        hidden(key(text("CardAgioID", 10))),
        hidden(text("CardID", 10)),
        text("CardAgioType", 10, "折扣对象"),
        text("ObjiectID", 10, "折扣对象编码"),
        text("ObjiectName", 60, "折扣对象名称"),
        number("Agio", "折扣"),
    });
}

// The base header select without a kind clause or ordering; Open adds both, and the constructor
// adds "1 <> 1" so the set opens with its columns but no rows.
const QString kCardDefineSelect = QStringLiteral("SELECT ") + SelectList(cardTypeFields()) +
                                  QStringLiteral(" FROM Card WHERE CompID = :CompID");

} // namespace

TdmlCardDefine_D::TdmlCardDefine_D(QObject* owner)
    : TdmlBaseBDODataModule(owner), prvAgio(&connTool, QStringLiteral("prvAgio")),
      qryClientAgio(new db::ClientDataSet(this)), dsAgio(new db::DataSource(this, qryClientAgio)) {
    setObjectName(QStringLiteral("dmlCardDefine_D"));
    qryClientAgio->setObjectName(QStringLiteral("qryClientAgio"));
    dsAgio->setObjectName(QStringLiteral("dsAgio"));
    qryClientAgio->setProvider(&prvAgio);
    DataSetProvider.setUpdateTable(QStringLiteral("Card"));
    prvDetail.setUpdateTable(QStringLiteral("CardItem"));
    prvAgio.setUpdateTable(QStringLiteral("CardAgio"));
    qryData().setSql(kCardDefineSelect + QStringLiteral(" AND 1 <> 1"));
    qryClientData->setFieldDefs(cardTypeFields());
    // LEFT JOIN keeps an item whose ServiceID has no Service row in the list, with an empty
    // ServiceName.
    qryDetail().setSql(QStringLiteral("SELECT ") + SelectList(itemFields(), QStringLiteral("i")) +
                       QStringLiteral(R"( FROM CardItem i
                           LEFT JOIN Service s ON s.CompID = i.CompID AND s.ServiceID = i.ServiceID
                           WHERE i.CompID = :CompID AND i.CardID = :CardID
                           ORDER BY i.CardItemID)"));
    qryClientDetail->setFieldDefs(itemFields());
    prvAgio.query().setSql(QStringLiteral("SELECT ") + SelectList(agioFields()) +
                           QStringLiteral(R"( FROM CardAgio
                               WHERE CompID = :CompID AND CardID = :CardID
                               ORDER BY CardAgioID)"));
    qryClientAgio->setFieldDefs(agioFields());

    // Builds one beforeInsert handler per detail set, differing only in the discount flag; when
    // Check rejects the refusal for the current header CardID, db::Abort cancels the insert.
    auto detailInsert = [this](bool discount) {
        return [this, discount](db::ClientDataSet&) {
            if (!Check(TRuleOutcome::Refusal(CardTypeDetailInsertRefusal(
                    qryClientData->value(QStringLiteral("CardID")).toString(), discount))))
                throw db::Abort();
        };
    };
    qryClientDetail->beforeInsert = detailInsert(false);
    qryClientAgio->beforeInsert = detailInsert(true);
    // New item rows take the header's CardID; CardItemID is drawn only when a connection exists,
    // otherwise it stays unset.
    qryClientDetail->onNewRecord = [this](db::ClientDataSet& ds) {
        ds.setValue(QStringLiteral("CompID"), GetCompID());
        ds.setValue(QStringLiteral("CardID"), qryClientData->value(QStringLiteral("CardID")));
        if (Connection)
            ds.setValue(QStringLiteral("CardItemID"),
                        QString::number(NextID(*Connection, GetCompID(), QStringLiteral("CardItemID"))));
        ds.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("ConsumeCount"), 0);
        ds.setValue(QStringLiteral("ConsumeTime"), 0);
        ds.setValue(QStringLiteral("ConsumeType"), QString::fromUtf8(kConsumeTimeCount));
    };
    // A new discount starts on the object type 项目 with Agio 1, the same value a new header's
    // CardAgio starts with.
    qryClientAgio->onNewRecord = [this](db::ClientDataSet& ds) {
        ds.setValue(QStringLiteral("CompID"), GetCompID());
        ds.setValue(QStringLiteral("CardID"), qryClientData->value(QStringLiteral("CardID")));
        if (Connection)
            ds.setValue(QStringLiteral("CardAgioID"),
                        QString::number(NextID(*Connection, GetCompID(), QStringLiteral("CardAgioID"))));
        ds.setValue(QStringLiteral("CardAgioType"), QStringLiteral("项目"));
        ds.setValue(QStringLiteral("Agio"), 1);
        ds.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    };
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) { qryClientDataAfterScroll(ds); };
    // The discount set becomes a further detail, and the two link fields pass the header's CompID
    // and CardID to the :CompID and :CardID parameters of both detail queries.
    RegisterDetail(dsAgio);
    AddLinkField(QStringLiteral("CompID"));
    AddLinkField(QStringLiteral("CardID"));

    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlCardDefine_D::ItemFieldChanged);
    // Every one of the three sets gets its own Disabled handler; ds is captured by value so each
    // lambda updates the set that changed.
    for (db::ClientDataSet* ds : {qryClientData, qryClientDetail, qryClientAgio})
        connect(ds, &db::ClientDataSet::fieldChanged, this, [ds](db::Field* field) {
            if (field && field->fieldName() == QLatin1String("Disabled"))
                ApplyDisabledChange(*ds);
        });
}

// Closes first because the SQL and its bindings change; an empty cardType adds no kind clause and
// binds no CardType, and a kind such as 金额卡 is matched exactly.
void TdmlCardDefine_D::Open(const QString& cardType) {
    qryClientData->close();
    qryData().setSql(kCardDefineSelect +
                     (cardType.isEmpty() ? QString() : QStringLiteral(" AND CardType = :CardType")) +
                     QStringLiteral(" ORDER BY CardID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!cardType.isEmpty())
        qryData().bind(QStringLiteral("CardType"), cardType);
    qryClientData->open();
}

// The base defaults come first, and these values then override any field they share.
void TdmlCardDefine_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    ds.setValue(QStringLiteral("CompID"), GetCompID());
    ds.setValue(QStringLiteral("IsEdit"), QStringLiteral("Y"));
    ds.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("SCIntegral"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("CardAgio"), 1);
    ds.setValue(QStringLiteral("CardSum"), 0);
    ds.setValue(QStringLiteral("CardType"), QStringLiteral("项目卡"));
}

// settingType_ makes every change that arrives while the consumption values are being rewritten
// return at once; the scope guard clears it even when ApplyConsumeType throws.
void TdmlCardDefine_D::ItemFieldChanged(db::Field* field) {
    if (!field || settingType_)
        return;
    db::ClientDataSet& ds = *qryClientDetail;
    if (field->fieldName() == QLatin1String("ConsumeType")) {
        settingType_ = true;
        const auto restore = qScopeGuard([this] { settingType_ = false; });
        TCardTypeItem item;
        item.ConsumeCount = ds.value(QStringLiteral("ConsumeCount")).toDouble();
        item.ConsumeTime = ds.value(QStringLiteral("ConsumeTime")).toDouble();
        ApplyConsumeType(item, ds.value(QStringLiteral("ConsumeType")).toString().trimmed());
        ds.setValue(QStringLiteral("ConsumeCount"), item.ConsumeCount);
        ds.setValue(QStringLiteral("ConsumeTime"), item.ConsumeTime);
    } else if (field->fieldName() == QLatin1String("ServiceID") && Connection) {
        QString message;
        const QString name = LookupServiceName(
            *Connection, GetCompID(), ds.value(QStringLiteral("ServiceID")).toString().trimmed(), &message);
        if (!message.isEmpty())
            Refuse(TRuleOutcome::Refusal(message));
        ds.setValue(QStringLiteral("ServiceName"), name);
    }
}

bool TdmlCardDefine_D::ValidateBeforePost() {
    if (!TdmlBaseBDODataModule::ValidateBeforePost())
        return false;
    // Without a connection the database rule cannot be checked, so the base validation alone
    // decides.
    if (!Connection)
        return true;
    TCardTypeHead head;
    // The stored code, taken from the field's old value, lets the rule tell a renamed type from a
    // new one.
    head.StoredCardID = qryClientData->fieldByName(QStringLiteral("CardID")).oldValue().toString();
    head.CardName = qryClientData->value(QStringLiteral("CardName")).toString();
    head.CardAgio = qryClientData->value(QStringLiteral("CardAgio")).toDouble();
    const QString refusal = CardTypeRefusal(*Connection, GetCompID(), head);
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

void TdmlCardDefine_D::ApplyBeforeHeader(db::Connection& connection) {
    // The items and discounts take the type's new code before the type does; the type's own update
    // then finds no row under the old code but the cards sold with it.
    const db::Field& code = qryClientData->fieldByName(QStringLiteral("CardID"));
    // Runs only for a saved type whose code changed; for example, renaming CK01 to CK02 moves
    // CardItem and CardAgio rows from CK01 to CK02 on the connection passed in.
    if (qryClientData->updateStatus() != db::UpdateStatus::Modified || code.oldValue() == code.value())
        return;
    for (const char* table : {"CardItem", "CardAgio"}) {
        db::Query move(connection, QStringLiteral("UPDATE %1 SET CardID = :New WHERE CompID = :CompID AND "
                                                  "CardID = :Old")
                                       .arg(QLatin1String(table)));
        move.bind(QStringLiteral("New"), code.value())
            .bind(QStringLiteral("CompID"), GetCompID())
            .bind(QStringLiteral("Old"), code.oldValue())
            .exec();
    }
}

bool TdmlCardDefine_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    QString refusal;
    // The set is picked by pointer identity; any other set leaves the refusal empty and is
    // accepted once the base check passes.
    if (&ds == qryClientDetail) {
        TCardTypeItem item;
        item.ServiceID = ds.value(QStringLiteral("ServiceID")).toString();
        item.ServiceName = ds.value(QStringLiteral("ServiceName")).toString();
        item.ConsumeType = ds.value(QStringLiteral("ConsumeType")).toString().trimmed();
        item.ConsumeCount = ds.value(QStringLiteral("ConsumeCount")).toDouble();
        item.ConsumeTime = ds.value(QStringLiteral("ConsumeTime")).toDouble();
        refusal = CardTypeItemRefusal(item);
    } else if (&ds == qryClientAgio) {
        refusal = CardAgioRefusal(ds.value(QStringLiteral("ObjiectName")).toString(),
                                  ds.value(QStringLiteral("Agio")).toDouble());
    }
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

bool TdmlCardDefine_D::CanDeleteDetailRow(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::CanDeleteDetailRow(ds))
        return false;
    // Only item rows have a delete rule, based on their ServiceID; discount rows can be deleted
    // whenever the base check allows it.
    if (&ds != qryClientDetail)
        return true;
    const QString refusal = CardTypeItemDeleteRefusal(ds.value(QStringLiteral("ServiceID")).toString());
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

#include "moc_TdmlCardDefine_D.cpp"
