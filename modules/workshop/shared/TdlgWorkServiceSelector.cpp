/*
 * Picks work items, rows of WorkService for the logged-in company, through the generic row
 * selector. The constructor sets the titles, the result fields with CompID and ServiceID as the
 * duplicate key, the grid and selected-list columns, and the class tree loaded from a dictionary.
 * The base calls BuildQuery for each search and TreeValue for the chosen class node.
 * SelectWorkServices sets the switches, runs one query, shows the dialog modally and returns the
 * base's ResultText.
 */
#include "TdlgWorkServiceSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace {

// These are the fields each chosen record carries into the result text, in this order; columnList
// turns them into the QStringList the base takes.
const char* const kWorkServiceSelectorColumns[] = {"CompID",      "ServiceID",  "ServiceName", "ServiceType",
                                                   "WageService", "BonusPrice", "Disabled",    "Memo"};

QStringList columnList() {
    QStringList columns;
    for (const char* c : kWorkServiceSelectorColumns)
        columns << QString::fromLatin1(c);
    return columns;
}

} // namespace

TdlgWorkServiceSelector::TdlgWorkServiceSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgWorkServiceSelector"));
    SetTitles(QStringLiteral("施工项目选择"), QStringLiteral("施工项目选择"),
              QStringLiteral("待选项目(双击表格中项目可选中该项目)"),
              QStringLiteral("已选项目(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入项目名称或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示停用项目"));
    // Two choices with the same CompID and ServiceID count as the same item, and the message is
    // shown instead of adding the second one.
    SetResultColumns(columnList(), {QStringLiteral("CompID"), QStringLiteral("ServiceID")},
                     QStringLiteral("该项目已经在“已选项目”列表中，不允许重复选择！"));
    const QList<QPair<const char*, const char*>> shown = {{"ServiceID", "项目编码"},
                                                          {"ServiceName", "项目名称"},
                                                          {"ServiceType", "项目类别"},
                                                          {"WageService", "工资项目"},
                                                          {"BonusPrice", "奖金单价"},
                                                          {"Disabled", "停用"},
                                                          {"Memo", "备注"}};
    // Only these seven fields get grid columns; CompID stays in the result but is not shown.
    for (const auto& c : shown)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    ShowAsMoney({"BonusPrice"});
    // The selected list shows just the code and the name, with the name column 140 wide.
    AddSelectedColumn(QStringLiteral("ServiceID"), QStringLiteral("项目编码"));
    AddSelectedColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 140);

    // The tree is enabled before it is filled. Without a connection it stays empty and the
    // constructor goes on.
    EnableTree();
    if (db::Connection* conn = GetConnection())
        LoadDictTree(tvClass, *conn, GetCompID(), QStringLiteral("施工项目类别"),
                     QStringLiteral("所有施工项目类别"));
    TreeQueries = true;
}

QString TdlgWorkServiceSelector::TreeValue() const {
    return ClassNodeText();
}

TPickerQuery TdlgWorkServiceSelector::BuildQuery() const {
    // BaseFilter gathers the company, the inactive switch, the tree value and the search text.
    // Each condition below is appended only when its part of the filter is set.
    const TPickerFilter f = BaseFilter();
    TPickerQuery q;
    // A NULL Disabled reads as 'N', both in the shown column and in the inactive filter below, so
    // a row with no mark counts as active.
    q.Sql = QStringLiteral(R"(SELECT CompID, ServiceID, ServiceName, ServiceType, WageService, BonusPrice,
                COALESCE(Disabled, 'N') AS Disabled, Memo
            FROM WorkService
            WHERE CompID = :CompID)");
    q.Params.insert(QStringLiteral("CompID"), f.CompID);
    if (f.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(Disabled, 'N') <> 'Y'");
    // An empty tree value adds no ServiceType condition, so items of every class are listed.
    if (!f.TreeValue.isEmpty()) {
        q.Sql += QStringLiteral(" AND ServiceType = :ServiceType");
        q.Params.insert(QStringLiteral("ServiceType"), f.TreeValue);
    }
    // Search text made only of blanks adds nothing. Otherwise one :Search pattern serves both
    // conditions. For example, typing "wash" keeps rows whose ServiceName or SpellCode contains
    // it, by whatever containment the dialect builds.
    if (!f.SearchText.trimmed().isEmpty()) {
        const db::Dialect& d = GetConnection()->dialect();
        q.Sql += QStringLiteral(" AND (%1 OR %2)")
                     .arg(d.containsCondition(QStringLiteral("ServiceName"), QStringLiteral("Search")),
                          d.containsCondition(QStringLiteral("SpellCode"), QStringLiteral("Search")));
        q.Params.insert(QStringLiteral("Search"), db::Dialect::containsPattern(f.SearchText));
    }
    // The order keeps items of one class together and alphabetical by name within it.
    q.Sql += QStringLiteral(" ORDER BY ServiceType, ServiceName");
    return q;
}

QString SelectWorkServices(const QString& text, bool multiSelect, bool showDisabled) {
    Q_UNUSED(text); // kept, as callers pass it; the first query lists every item
    TdlgWorkServiceSelector dialog;
    // Both switches are set before the first query so that query already uses them.
    dialog.SetMultiSelect(multiSelect);
    dialog.SetShowDisabled(showDisabled);
    // The first query runs before exec, so the list is filled when the dialog appears.
    dialog.Query();
    dialog.exec();
    return dialog.ResultText;
}

#include "moc_TdlgWorkServiceSelector.cpp"
