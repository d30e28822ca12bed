/*
 * Sets up the shared row picker to choose clients or suppliers from the same client rows. The
 * constructor declares the result columns and both grids' columns. SetSupplierMode then rewrites
 * every caption that names the party. BuildQuery turns the base filter plus that mode into the
 * client picker query. The mode flag is the only state of its own, and the constructor starts in
 * client mode with the hide-disabled box ticked and locked, so a caller switches afterwards.
 */
#include "TdlgSupplierSelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "PickerQueries.h"

#include <QCheckBox>

TdlgSupplierSelector::TdlgSupplierSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgSupplierSelector"));
    // Both the key list and the duplicate message are left empty here, whereas the vehicle,
    // vehicle type and card pickers pass key columns and a refusal text.
    SetResultColumns({"CompID",         "ClientID",      "ClientNumber", "SpellCode", "ClientName",
                      "ClientType",     "ClientSort",    "ClientStyle",  "Telephone", "MobilePhone",
                      "Email",          "ZipCode",       "OtherContact", "Address",   "InvoiceName",
                      "InvoiceAddress", "AccountNumber", "TaxNumber",    "Bank",      "Area",
                      "ClientLinker",   "Linker",        "InitSum",      "BeforeSum", "TotalSum",
                      "RemainSum",      "Memo",          "Disabled"},
                     {}, {});
    // The entries with an empty title (number, name and style) are the captions that depend on the
    // mode; SetSupplierMode fills them in.
    const QList<QPair<const char*, const char*>> columns = {{"ClientNumber", ""},
                                                            {"ClientName", ""},
                                                            {"SpellCode", "助记码"},
                                                            {"ClientStyle", ""},
                                                            {"Area", "地区"},
                                                            {"Telephone", "电话传真"},
                                                            {"MobilePhone", "手机号码"},
                                                            {"Email", "电子邮件"},
                                                            {"Address", "通讯地址"},
                                                            {"ClientLinker", "对方联系人"},
                                                            {"Linker", "本方联系人"},
                                                            {"InitSum", "期初欠款"},
                                                            {"BeforeSum", "已支付欠款"},
                                                            {"TotalSum", "总欠款"},
                                                            {"RemainSum", "剩余欠款"},
                                                            {"Disabled", "停用"},
                                                            {"Memo", "备注"}};
    for (const auto& c : columns)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    AddSelectedColumn(QStringLiteral("ClientNumber"), {});
    AddSelectedColumn(QStringLiteral("ClientName"), {}, 140);
    // Must come after the columns are added, because SetSupplierMode looks them up by name in the
    // grids.
    SetSupplierMode(false);
    SetAllowDisabled(false);
}

void TdlgSupplierSelector::SetSupplierMode(bool supplier) {
    m_supplier = supplier;
    const QString who = supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
    SetTitles(who + QStringLiteral("选择器"), who + QStringLiteral("选择器"),
              QStringLiteral("待选") + who + QStringLiteral("(双击表格中记录可选中)"),
              QStringLiteral("已选") + who + QStringLiteral("(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入") + who + QStringLiteral("名称或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示停用") + who);
    // Number and name exist in both grids, but the style column was added only to the edit grid,
    // so it is titled separately after the loop.
    for (grid::DBGrid* g : {grdEdit, grdSelected}) {
        g->columns()->find(QStringLiteral("ClientNumber"))->setTitle(who + QStringLiteral("编码"));
        g->columns()->find(QStringLiteral("ClientName"))->setTitle(who + QStringLiteral("名称"));
    }
    grdEdit->columns()->find(QStringLiteral("ClientStyle"))->setTitle(who + QStringLiteral("类型"));
}

void TdlgSupplierSelector::SetAllowDisabled(bool allow) {
    // For example, false gives checked and disabled, so disabled rows stay hidden and the user
    // cannot change that; true gives unchecked and enabled.
    chkHideInactive->setChecked(!allow);
    chkHideInactive->setEnabled(allow);
}

TPickerQuery TdlgSupplierSelector::BuildQuery() const {
    TPickerFilter f = BaseFilter();
    // The mode is carried into the filter so one query builder serves both clients and suppliers.
    f.SupplierMode = m_supplier;
    return ClientPickerQuery(GetConnection()->dialect(), f);
}

#include "moc_TdlgSupplierSelector.cpp"
