/*
 * Configures the shared row-selector dialog to pick material numbers and supplies the query it
 * runs. The constructor sets the titles, the result columns, the visible grid columns and the
 * goods-class tree. BuildQuery turns the base filter into SQL with named parameters.
 * SelectMaterials sets the options and the initial search, runs the first query, shows the dialog
 * and returns its ResultText.
 */
#include "TdlgMaterialSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"

#include <QCheckBox>
#include <QTreeWidget>

TdlgMaterialSelector::TdlgMaterialSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgMaterialSelector"));
    SetTitles(QStringLiteral("材料号选择"), QStringLiteral("材料号选择"),
              QStringLiteral("待选商品(双击表格中商品可选中该商品)"),
              QStringLiteral("已选商品(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入材料号、商品名称、规格型号、条形码或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示停用材料号"));
    // CompID and MaterialID together identify a choice; picking a row whose pair is already in the
    // chosen list shows the duplicate message instead.
    SetResultColumns({QStringLiteral("CompID"), QStringLiteral("MaterialID"), QStringLiteral("InvCode"),
                      QStringLiteral("InvName"), QStringLiteral("InvClass"), QStringLiteral("InvStd"),
                      QStringLiteral("InvStyle"), QStringLiteral("UseTimes")},
                     {QStringLiteral("CompID"), QStringLiteral("MaterialID")},
                     QStringLiteral("该材料号已经在“已选材料号”列表中，不允许重复选择！"));
    const QList<QPair<const char*, const char*>> shown = {
        {"MaterialID", "材料号"}, {"InvCode", "商品编码"}, {"InvName", "商品名称"}, {"InvClass", "商品分类"},
        {"InvStd", "规格型号"},   {"InvStyle", "品牌"},    {"UseTimes", "使用次数"}};
    for (const auto& c : shown)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    AddSelectedColumn(QStringLiteral("MaterialID"), QStringLiteral("材料号"));
    AddSelectedColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 140);

    EnableTree();
    EnableF6();
    if (db::Connection* conn = GetConnection())
        LoadDictTree(tvClass, *conn, GetCompID(), QStringLiteral("商品分类"), QStringLiteral("所有商品分类"));
    TreeQueries = true;
}

QString TdlgMaterialSelector::TreeValue() const {
    return ClassNodeText();
}

TPickerQuery TdlgMaterialSelector::BuildQuery() const {
    const TPickerFilter f = BaseFilter();
    TPickerQuery q;
    // The LEFT JOIN keeps a material number whose goods code has no Inventory row, with empty
    // goods columns. Such rows drop out once a class filter is added, because i.InvClass is then
    // null.
    q.Sql = QStringLiteral(R"(SELECT m.CompID, m.MaterialID, m.InvCode, i.InvName, i.InvClass, i.InvStd,
            i.InvStyle, m.UseTimes
        FROM Material m
        LEFT JOIN Inventory i ON i.CompID = m.CompID AND i.InvCode = m.InvCode
        WHERE m.CompID = :CompID)");
    q.Params.insert(QStringLiteral("CompID"), f.CompID);
    // COALESCE counts a null Disabled as 'N', so only rows marked 'Y' are hidden.
    if (f.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(m.Disabled, 'N') <> 'Y'");
    if (!f.TreeValue.isEmpty()) {
        q.Sql += QStringLiteral(" AND i.InvClass = :InvClass");
        q.Params.insert(QStringLiteral("InvClass"), f.TreeValue);
    }
    const QString search = f.SearchText.trimmed();
    if (!search.isEmpty()) {
        const db::Dialect& d = GetConnection()->dialect();
        QStringList any;
        // All five columns test the one Search parameter and are joined with OR, giving " AND (c1
        // OR c2 OR c3 OR c4 OR c5)". Each condition's text comes from the connection's dialect.
        for (const char* column : {"m.MaterialID", "i.InvName", "i.InvStd", "i.InvBarCode", "i.InvSpellCode"})
            any << d.containsCondition(QString::fromLatin1(column), QStringLiteral("Search"));
        q.Sql += QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
        q.Params.insert(QStringLiteral("Search"), db::Dialect::containsPattern(search));
    }
    return q;
}

QString SelectMaterials(const QString& text, bool multiSelect, bool showDisabled) {
    TdlgMaterialSelector dialog;
    dialog.SetMultiSelect(multiSelect);
    dialog.SetShowDisabled(showDisabled);
    // The text is trimmed before it becomes the search. Query runs before exec, so the list is
    // already filled when the dialog opens.
    dialog.SetSearchText(text.trimmed());
    dialog.Query();
    dialog.exec();
    return dialog.ResultText;
}

#include "moc_TdlgMaterialSelector.cpp"
