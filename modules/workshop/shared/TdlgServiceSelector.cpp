/*
 * Configures the shared row-selector dialog to pick sales items and supplies its SQL. One column
 * list, kServiceSelectorColumns, feeds both the result columns and the SELECT, so each chosen
 * record carries every listed field while the grid shows only seven. The constructor also adds a
 * button that opens TdlgInsertService and queries again after a save. SelectServices sets the
 * options, runs the first query, shows the dialog and returns its ResultText.
 */
#include "TdlgServiceSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "TdlgInsertService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// 23 fields; adding one here adds it both to the query and to the returned records.
const char* const kServiceSelectorColumns[] = {
    "CompID",           "ServiceID",     "ServiceName", "ServiceType", "ServicePrice", "ServicePrice1",
    "ServicePrice2",    "ServicePrice3", "ManHour",     "ServiceCost", "SpellCode",    "BonusPacksType",
    "BonusPacksNumber", "BonusType",     "BonusNumber", "Disabled",    "DisabledTime", "WXReserve",
    "WXServiceName",    "WXServiceType", "Summary",     "SaleInfo",    "Memo"};

} // namespace

TdlgServiceSelector::TdlgServiceSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgServiceSelector"));
    SetTitles(QStringLiteral("销售项目选择"), QStringLiteral("销售项目选择"),
              QStringLiteral("待选项目(双击表格中项目可选中该项目)"),
              QStringLiteral("已选项目(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入项目名称或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示停用项目"));
    QStringList columns;
    for (const char* c : kServiceSelectorColumns)
        columns << QString::fromLatin1(c);
    // CompID with ServiceID is the key that refuses choosing the same item twice.
    SetResultColumns(columns, {QStringLiteral("CompID"), QStringLiteral("ServiceID")},
                     QStringLiteral("该项目已经在“已选项目”列表中，不允许重复选择！"));
    const QList<QPair<const char*, const char*>> shown = {
        {"ServiceID", "项目编码"}, {"ServiceName", "项目名称"}, {"ServiceType", "项目类别"},
        {"ServicePrice", "价格"},  {"ManHour", "标准工时"},     {"Disabled", "停用"},
        {"Memo", "备注"}};
    for (const auto& c : shown)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    // Among the shown columns, only ServicePrice is displayed as money.
    ShowAsMoney({"ServicePrice"});
    AddSelectedColumn(QStringLiteral("ServiceID"), QStringLiteral("项目编码"));
    AddSelectedColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 140);
    btnInsertService = new QPushButton(QStringLiteral("新增项目"), pnlFilter);
    btnInsertService->setObjectName(QStringLiteral("btnInsertService"));
    // Inserted before the filter row's last item, and only when that row is a QHBoxLayout.
    if (auto* row = qobject_cast<QHBoxLayout*>(pnlFilter->layout()))
        row->insertWidget(row->count() - 1, btnInsertService);
    connect(btnInsertService, &QPushButton::clicked, this, &TdlgServiceSelector::btnInsertServiceClick);

    EnableTree();
    EnableF6();
    if (db::Connection* conn = GetConnection())
        LoadDictTree(tvClass, *conn, GetCompID(), QStringLiteral("销售项目类别"),
                     QStringLiteral("所有销售项目类别"));
    TreeQueries = true;
}

QString TdlgServiceSelector::TreeValue() const {
    return ClassNodeText();
}

TPickerQuery TdlgServiceSelector::BuildQuery() const {
    const TPickerFilter f = BaseFilter();
    TPickerQuery q;
    QStringList columns;
    for (const char* c : kServiceSelectorColumns)
        columns << QString::fromLatin1(c);
    // Gives "SELECT CompID, ServiceID, …, Memo FROM Service WHERE CompID = :CompID", and the
    // filters below are appended with AND.
    q.Sql = QStringLiteral("SELECT %1 FROM Service WHERE CompID = :CompID")
                .arg(columns.join(QStringLiteral(", ")));
    q.Params.insert(QStringLiteral("CompID"), f.CompID);
    if (f.HideInactive)
        q.Sql += QStringLiteral(" AND COALESCE(Disabled, 'N') <> 'Y'");
    if (!f.TreeValue.isEmpty()) {
        q.Sql += QStringLiteral(" AND ServiceType = :ServiceType");
        q.Params.insert(QStringLiteral("ServiceType"), f.TreeValue);
    }
    const QString search = f.SearchText.trimmed();
    // Only the name and the spell code are searched, both against the one Search parameter.
    if (!search.isEmpty()) {
        const db::Dialect& d = GetConnection()->dialect();
        q.Sql += QStringLiteral(" AND (%1 OR %2)")
                     .arg(d.containsCondition(QStringLiteral("ServiceName"), QStringLiteral("Search")),
                          d.containsCondition(QStringLiteral("SpellCode"), QStringLiteral("Search")));
        q.Params.insert(QStringLiteral("Search"), db::Dialect::containsPattern(search));
    }
    return q;
}

void TdlgServiceSelector::btnInsertServiceClick() {
    TdlgInsertService dialog(this);
    // Queries again only after the insert dialog closed with OK, so the new item appears under the
    // current filters.
    if (dialog.exec() == QDialog::Accepted)
        Query();
}

QString SelectServices(const QString& text, bool multiSelect, bool showDisabled) {
    Q_UNUSED(text); // kept, as callers pass it; the first query lists every item
    TdlgServiceSelector dialog;
    dialog.SetMultiSelect(multiSelect);
    dialog.SetShowDisabled(showDisabled);
    // The first query runs before exec, so the list is filled when the dialog opens.
    dialog.Query();
    dialog.exec();
    return dialog.ResultText;
}

#include "moc_TdlgServiceSelector.cpp"
