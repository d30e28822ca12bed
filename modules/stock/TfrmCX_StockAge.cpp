/*
 * Builds the stock age report. Its criteria are a required reference date and a depot, plus a
 * button for the bracket dialog. Its grid has five groups of quantity, amount and share columns
 * that follow the company's brackets. Settings holds the brackets: Initialise and an accepted
 * dialog reload them and, when some exist, ApplySettings retitles, shows or hides the groups.
 * Query passes the brackets with the date, depot, filter and TempID to RunStockAge, which opens
 * results through the callback and returns a refusal text to show.
 */
#include "TfrmCX_StockAge.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DateBox.h"
#include "FormStyle.h"
#include "MessageBoxes.h"
#include "StockReportCriteria.h"
#include "TdlgCX_StockAge_SZHL.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TfrmCX_StockAge::TfrmCX_StockAge(QWidget* owner) : TfrmBaseStockReport(owner) {
    setObjectName(QStringLiteral("frmCX_StockAge"));
    setWindowTitle(QStringLiteral("库存货龄分析"));
    RunsOnOpen = false;
    AddCondition(new QLabel(QStringLiteral("参考日期(*)："), pnlConditionBody));
    datCKRQ = StockReportCriteria::DateEdit(QStringLiteral("datCKRQ"), pnlConditionBody);
    AddCondition(datCKRQ);
    AddDepotList();
    PickListFields = {QStringLiteral("DepotName"), QStringLiteral("InvClass"), QStringLiteral("InvStyle")};
    AddReportSearch(QStringLiteral("请输入商品编码、商品名称或助记码，然后回车"));
    AddQueryButton();
    btnSZHL = MakeButton(QStringLiteral("btnSZHL"), QStringLiteral("设置货龄"));
    AddButtonPanel(QStringLiteral("pnlBtnSZHL"), {btnSZHL});
    BindButton(btnSZHL, &TfrmCX_StockAge::btnSZHLClick);

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("DepotName"), QStringLiteral("仓库"), 90);
    AddColumn(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 80);
    AddColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 80);
    AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 120);
    AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 80);
    AddColumn(QStringLiteral("InvStyle"), QStringLiteral("商品类型"), 80);
    AddColumn(QStringLiteral("InvUnit"), QStringLiteral("单位"), 50);
    AddColumn(QStringLiteral("Amount"), QStringLiteral("库存数量"), 80, true);
    AddColumn(QStringLiteral("TotalSum"), QStringLiteral("库存金额"), 90, true);
    AddColumn(QStringLiteral("StockBL"), QStringLiteral("占比例(%)"), 80, true);
    // This makes fields HLQ1SL to HLQ5BL. For n = 2 it gives HLQ2SL, HLQ2JE and HLQ2BL under the
    // head "货龄2|", the same "head|caption" form ApplySettings uses.
    for (int n = 1; n <= 5; ++n) {
        const QString head = QStringLiteral("货龄%1|").arg(n);
        AddColumn(QStringLiteral("HLQ%1SL").arg(n), head + QStringLiteral("数量"), 80, true);
        AddColumn(QStringLiteral("HLQ%1JE").arg(n), head + QStringLiteral("金额"), 90, true);
        AddColumn(QStringLiteral("HLQ%1BL").arg(n), head + QStringLiteral("比例"), 70, true);
    }
    // Summary rows count once: the footers would add them to the details.
    for (int i = 0; i < grdEdit->columns()->count(); ++i)
        grdEdit->columns()->at(i)->setFooter({});
    grdEdit->setFooterRowCount(0);
    grdEdit->setFrozenColumnCount(4);
    StockReportCriteria::StyleSummaryRows(*this, QColor(Qt::red));
}

// Without stored brackets the placeholder titles stay and all five groups remain visible.
void TfrmCX_StockAge::Initialise() {
    datCKRQ->setDate(GetServerDate());
    TfrmBaseStockReport::Initialise();
    if (LoadSettings())
        ApplySettings();
}

bool TfrmCX_StockAge::LoadSettings() {
    db::Connection* conn = GetConnection();
    if (!conn)
        return false;
    const std::optional<StockAgeSettings> s = LoadStockAgeSettings(*conn, GetCompID());
    // When none are found Settings keeps its earlier values, so a failed reload does not clear the
    // brackets in use.
    if (!s)
        return false;
    Settings = *s;
    return true;
}

void TfrmCX_StockAge::ApplySettings() {
    for (int n = 1; n <= 5; ++n) {
        // A blank name, after trimming, hides its three columns and tags them -1; a named bracket
        // shows them with tag 0.
        const QString name = Settings.Names[n - 1].trimmed();
        const std::pair<const char*, const char*> cols[] = {
            {"SL", "数量"}, {"JE", "金额"}, {"BL", "比例(%)"}};
        for (const auto& [suffix, caption] : cols) {
            grid::DBGridColumn* col =
                grdEdit->columns()->find(QStringLiteral("HLQ%1").arg(n) + QLatin1String(suffix));
            // A column that is not found is skipped.
            if (!col)
                continue;
            col->setVisible(!name.isEmpty());
            col->setTag(name.isEmpty() ? -1 : 0);
            if (!name.isEmpty())
                col->setTitle(name + QLatin1Char('|') + QString::fromUtf8(caption));
        }
    }
}

void TfrmCX_StockAge::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    StockAgeOptions o;
    o.CompID = GetCompID();
    o.TempID = TempID();
    o.ReferenceDate = datCKRQ->acceptedDate();
    o.DepotID = ChosenDepot();
    o.Filter = CurrentFilter(mode);
    o.Settings = Settings;
    // An empty text means RunStockAge did not refuse; otherwise the text is shown, for instance
    // when the company has no brackets.
    const QString refusal = RunStockAge(*conn, o, [this](const ReportStatement& s) { OpenStatement(s); });
    if (!refusal.isEmpty())
        ShowInfoBox(refusal);
}

void TfrmCX_StockAge::btnSZHLClick() {
    // The dialog saves the brackets itself; after OK they are read back from the database, not
    // taken from the dialog.
    TdlgCX_StockAge_SZHL dialog(this);
    // Cancelling leaves the grid and Settings untouched.
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    if (LoadSettings())
        ApplySettings();
}

void TfrmCX_StockAge::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                   db::FieldType& dataType) {
    TfrmBaseStockReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // These three are qualified with V_StockHL in their canonical spelling: "depotid" becomes
    // "V_StockHL.DepotID".
    for (const char* own : {"CompID", "DepotID", "InvCode"})
        if (fieldName.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            fieldName = QStringLiteral("V_StockHL.") + QLatin1String(own);
    // Summary and computed columns are no conditions of the rows.
    for (const char* computed : {"PX", "StockBL", "HLQ1BL", "HLQ2BL", "HLQ3BL", "HLQ4BL", "HLQ5BL"})
        if (fieldName.compare(QLatin1String(computed), Qt::CaseInsensitive) == 0)
            include = false;
}

#include "moc_TfrmCX_StockAge.cpp"
