/*
 * Configures the row selector for redemption goods. A kind box switches between Inventory goods
 * and Service items; the class tree, search prompt and hide-disabled text follow the kind.
 * BuildQuery turns the base filter (company, tree class, search text, hide-disabled) into SQL for
 * the current kind, pricing each row in points at PointsRate. SelectRedeemGoods sets up the
 * dialog, runs the first query before exec so the list is filled when shown, and returns the
 * selector's result text. SetKind runs with TreeQueries turned off and restores its prior value.
 */
#include "TdlgRedeemGoodsSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

namespace {

const QString kGoods = QStringLiteral("商品");
const QString kService = QStringLiteral("项目");

} // namespace

TdlgRedeemGoodsSelector::TdlgRedeemGoodsSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgRedeemGoodsSelector"));
    SetTitles(QStringLiteral("兑换商品选择"), QStringLiteral("兑换商品选择"),
              QStringLiteral("待选商品(双击表格中商品可选中该商品)"),
              QStringLiteral("已选商品(双击取消选中)"));
    // The last three columns form a row's key; a row whose key already sits in the chosen list is
    // refused with the message. GoodsType keeps a goods code and a service ID with the same value
    // apart.
    SetResultColumns({QStringLiteral("CompID"), QStringLiteral("GoodsID"), QStringLiteral("GoodsType"),
                      QStringLiteral("GoodsName"), QStringLiteral("GoodsStd"), QStringLiteral("GoodsUnit"),
                      QStringLiteral("GoodsPrice"), QStringLiteral("Integral"), QStringLiteral("Disabled"),
                      QStringLiteral("Memo"), QStringLiteral("StockPrice")},
                     {QStringLiteral("CompID"), QStringLiteral("GoodsID"), QStringLiteral("GoodsType")},
                     QStringLiteral("该商品已经在“已选商品”列表中，不允许重复选择！"));
    const QList<QPair<const char*, const char*>> shown = {
        {"GoodsID", "商品编号"}, {"GoodsName", "商品名称"}, {"GoodsStd", "规格"}, {"Integral", "积分"},
        {"GoodsUnit", "单位"},   {"Disabled", "停用"},      {"Memo", "备注"}};
    for (const auto& c : shown)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    AddSelectedColumn(QStringLiteral("GoodsID"), QStringLiteral("商品编号"));
    AddSelectedColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 140);

    cbxKind = new QComboBox(pnlFilter);
    cbxKind->setObjectName(QStringLiteral("cbxKind"));
    cbxKind->addItems({kGoods, kService});
    if (auto* row = qobject_cast<QBoxLayout*>(pnlFilter->layout()))
        row->insertWidget(0, cbxKind);
    EnableTree();
    EnableF6();
    // The dialog starts on 项目; TreeQueries is only turned on at the end of the constructor.
    SetKind(kService);
    // A choice in the box reloads the tree for the new kind and then queries again.
    connect(cbxKind, &QComboBox::activated, this, [this] {
        SetKind(cbxKind->currentText());
        Query();
    });
    TreeQueries = true;
}

QString TdlgRedeemGoodsSelector::Kind() const {
    return cbxKind->currentText();
}

void TdlgRedeemGoodsSelector::SetKind(const QString& kind) {
    // Any text other than "商品" is treated as 项目, and the box is set to match.
    const bool goods = kind == kGoods;
    const bool queries = TreeQueries;
    // TreeQueries is off while the tree is reloaded and the texts change, then put back to what it
    // was.
    TreeQueries = false;
    cbxKind->setCurrentText(goods ? kGoods : kService);
    // Without a connection the tree is not reloaded but the prompt and check box text still
    // change.
    if (db::Connection* conn = GetConnection())
        LoadDictTree(tvClass, *conn, GetCompID(),
                     goods ? QStringLiteral("商品分类") : QStringLiteral("销售项目类别"),
                     goods ? QStringLiteral("所有商品分类") : QStringLiteral("所有销售项目类别"));
    SetSearchPrompt(goods ? QStringLiteral("请输入商品名称、规格型号、条形码或助记码，然后敲回车")
                          : QStringLiteral("请输入项目名称或助记码，然后敲回车"));
    chkHideInactive->setText(goods ? QStringLiteral("不显示停用商品") : QStringLiteral("不显示停用项目"));
    TreeQueries = queries;
}

QString TdlgRedeemGoodsSelector::TreeValue() const {
    return ClassNodeText();
}

// Builds one statement for the current kind, adding conditions in order: company, class,
// hide-disabled, search, then the ordering. Integral is the unit price times :Rate; a price of 25
// at rate 10 gives 250, and a null price gives 0.
TPickerQuery TdlgRedeemGoodsSelector::BuildQuery() const {
    const TPickerFilter f = BaseFilter();
    const bool goods = Kind() == kGoods;
    TPickerQuery q;
    q.Params.insert(QStringLiteral("CompID"), f.CompID);
    q.Params.insert(QStringLiteral("Rate"), PointsRate);
    QStringList search;
    if (goods) {
        // The LEFT JOIN keeps goods with no stock row in the depot. StockPrice takes the depot's
        // ActualCost when it is non-zero, else the goods' StockPrice, else 0.
        q.Sql = QStringLiteral(
            R"(SELECT i.CompID, i.InvCode AS GoodsID, 'I' AS GoodsType, i.InvName AS GoodsName,
                    i.InvStd AS GoodsStd, i.InvUnit AS GoodsUnit, i.SellPrice AS GoodsPrice,
                    COALESCE(i.SellPrice, 0) * :Rate AS Integral, i.Disabled, i.Memo,
                    CASE WHEN COALESCE(s.ActualCost, 0) <> 0 THEN s.ActualCost
                        ELSE COALESCE(i.StockPrice, 0) END AS StockPrice
                FROM Inventory i
                LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.DepotID = :DepotID
                    AND s.InvCode = i.InvCode
                WHERE i.CompID = :CompID)");
        q.Params.insert(QStringLiteral("DepotID"), DepotID);
        // An empty tree value means no class filter, so every class is listed.
        if (!f.TreeValue.isEmpty()) {
            q.Sql += QStringLiteral(" AND i.InvClass = :Class");
            q.Params.insert(QStringLiteral("Class"), f.TreeValue);
        }
        if (f.HideInactive)
            q.Sql += QStringLiteral(" AND COALESCE(i.Disabled, 'N') <> 'Y'");
        search = {QStringLiteral("i.InvName"), QStringLiteral("i.InvBarCode"),
                  QStringLiteral("i.InvSpellCode")};
    } else {
        // Services have no stock: the unit is the fixed '次', GoodsStd carries the service type and
        // StockPrice the service cost.
        q.Sql = QStringLiteral(
            R"(SELECT s.CompID, s.ServiceID AS GoodsID, 'S' AS GoodsType, s.ServiceName AS GoodsName,
                    s.ServiceType AS GoodsStd, '次' AS GoodsUnit, s.ServicePrice AS GoodsPrice,
                    COALESCE(s.ServicePrice, 0) * :Rate AS Integral, s.Disabled, s.Memo,
                    s.ServiceCost AS StockPrice
                FROM Service s
                WHERE s.CompID = :CompID)");
        if (!f.TreeValue.isEmpty()) {
            q.Sql += QStringLiteral(" AND s.ServiceType = :Class");
            q.Params.insert(QStringLiteral("Class"), f.TreeValue);
        }
        if (f.HideInactive)
            q.Sql += QStringLiteral(" AND COALESCE(s.Disabled, 'N') <> 'Y'");
        search = {QStringLiteral("s.ServiceName"), QStringLiteral("s.SpellCode")};
    }
    const QString text = f.SearchText.trimmed();
    // Each search column gets a contains test on the same :Search parameter and the tests are
    // joined with OR. For goods, the text can match the name, bar code or spell code.
    if (!text.isEmpty()) {
        const db::Dialect& d = GetConnection()->dialect();
        QStringList any;
        for (const QString& column : search)
            any << d.containsCondition(column, QStringLiteral("Search"));
        q.Sql += QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
        q.Params.insert(QStringLiteral("Search"), db::Dialect::containsPattern(text));
    }
    // Rows come ordered by goods code or service ID.
    q.Sql += goods ? QStringLiteral(" ORDER BY i.InvCode") : QStringLiteral(" ORDER BY s.ServiceID");
    return q;
}

QString SelectRedeemGoods(const QString& text, bool multiSelect, bool showDisabled, qint64 depotId,
                          double pointsRate) {
    TdlgRedeemGoodsSelector dialog;
    dialog.SetMultiSelect(multiSelect);
    dialog.SetShowDisabled(showDisabled);
    dialog.DepotID = depotId;
    dialog.PointsRate = pointsRate;
    dialog.SetSearchText(text.trimmed());
    dialog.Query();
    dialog.exec();
    // ResultText is what the selector left after exec; the header describes it as the chosen rows,
    // or empty text.
    return dialog.ResultText;
}

#include "moc_TdlgRedeemGoodsSelector.cpp"
