/*
 * Builds the internal requisition report. Its criteria are a requisition date period, a shop
 * panel, a search, and an options bar with "只显示汇总" and a grouping combo filled from
 * RequisitionGroupings. Query passes the filter, the totals-only flag and the grouping as the
 * combo's visible text to the statement for the connection's dialect, so the combo entries must be
 * texts the statement builder knows. StyleRows colours rows by their PX value and runs again
 * whenever the check box toggles.
 */
#include "TfrmCX_Requisitions.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "FormStyle.h"
#include "RequisitionAnalysisReport.h"
#include "StockReportCriteria.h"
#include "TPeriodBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

TfrmCX_Requisitions::TfrmCX_Requisitions(QWidget* owner) : TfrmBaseStockReport(owner) {
    setObjectName(QStringLiteral("frmCX_Requisitions"));
    setWindowTitle(QStringLiteral("内部领料分析"));
    ShopOfLogin = true;
    KeepsCriteriaInMode1 = true;
    AddReportPeriod(QStringLiteral("领料日期："));
    AddShopPanel(QStringLiteral("门店："));
    PickListFields = {QStringLiteral("DeptName"), QStringLiteral("DepotName"), QStringLiteral("InvClass"),
                      QStringLiteral("InvStyle"), QStringLiteral("Brand")};
    AddReportSearch(QStringLiteral("请输入领料单号、车牌号、结算单号、项目编码、领料人或项目名称"));
    AddQueryButton();
    AddOptionsPanel();
    chkZXSHZ = new QCheckBox(QStringLiteral("只显示汇总"), pnlCXTJ);
    chkZXSHZ->setObjectName(QStringLiteral("chkZXSHZ"));
    OptionsLayout->addWidget(chkZXSHZ);
    OptionsLayout->addWidget(new QLabel(QStringLiteral("汇总方式："), pnlCXTJ));
    cbxHZFS = new QComboBox(pnlCXTJ);
    cbxHZFS->setObjectName(QStringLiteral("cbxHZFS"));
    cbxHZFS->addItems(RequisitionGroupings());
    OptionsLayout->addWidget(cbxHZFS);
    // activated fires only on a user's choice, never when the combo is filled or set in code;
    // inside Guarded the preset is applied before its value is handed to cbxOrderDateChange.
    connect(cbxHZFS, &QComboBox::activated, this, [this] {
        Guarded([this] {
            cbxOrderDate->ApplyPreset();
            cbxOrderDateChange(cbxOrderDate->Preset());
        });
    });
    // Toggling only restyles the rows already shown; the totals-only data comes with the next
    // query.
    connect(chkZXSHZ, &QCheckBox::toggled, this, [this] { StyleRows(); });

    grdEdit->columns()->clear();
    // Each entry gives field, title, width, money flag and whether the column starts hidden.
    struct C {
        const char* field;
        const char* title;
        int width;
        bool money;
        bool hidden;
    };
    const C columns[] = {
        {"StockOrderDate", "领料日期", 130, false, false},
        {"StockOrderNumber", "领料单号", 130, false, false},
        {"DeptName", "门店", 90, false, false},
        {"DepotName", "仓库", 90, false, false},
        {"InvCode", "商品编码", 80, false, false},
        {"InvName", "商品名称", 120, false, false},
        {"InvClass", "商品分类", 80, false, false},
        {"InvStd", "规格型号", 80, false, false},
        {"InvStyle", "商品类型", 80, false, true},
        {"Brand", "品牌", 70, false, true},
        {"Factory", "生产厂家", 90, false, true},
        {"InvUnit", "单位", 50, false, false},
        {"CKAmount", "数量", 70, true, false},
        {"NoTaxPrice", "单价", 70, true, false},
        {"CKNoTaxTotalSum", "金额", 90, true, false},
        {"BillNumber", "结算单号", 130, false, false},
        {"ServiceID", "项目编码", 80, false, false},
        {"ServiceName", "项目名称", 120, false, false},
        {"VehicleNumber", "车牌", 80, false, false},
        {"VehicleStyle", "车型", 80, false, false},
        {"CostObject", "成本对象", 80, false, true},
        {"IsCensor", "审核", 50, false, false},
        {"BusinessMan", "领料人", 70, false, false},
        {"Memo", "备注", 150, false, false},
        {"Creator", "制单人", 70, false, true},
        {"CreateTime", "制单时间", 130, false, true},
        {"Censor", "审核人", 70, false, true},
        {"CheckoutDate", "审核时间", 130, false, true},
        {"Accounter", "入帐人", 70, false, true},
        {"AccountDate", "入帐时间", 130, false, true},
    };
    for (const C& c : columns) {
        grid::DBGridColumn* col =
            AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, c.money);
        col->setFooter({});
        // Hidden columns are still added, only not shown.
        col->setVisible(!c.hidden);
    }
    grdEdit->columns()->find(QStringLiteral("IsCensor"))->setCheckBoxes(true);
    grdEdit->setFooterRowCount(0);
    // Freezes the first six columns: date, number, shop, depot, goods code and name.
    grdEdit->setFrozenColumnCount(6);
    // Styles once for the unchecked box, since toggled has not fired yet.
    StyleRows();
}

void TfrmCX_Requisitions::StyleRows() {
    // Rows with PX 2 get the total style in the palette's highlight colour. PX 1 rows get their
    // own style only while details are shown, so checking "只显示汇总" drops it.
    const grid::DataSetModel::CellStyle total{true, QApplication::palette().color(QPalette::Highlight), {}};
    if (chkZXSHZ->isChecked())
        StyleRowsByPX({{2, total}});
    else
        StyleRowsByPX({{1, {true, PlatformColor(3329330), {}}}, {2, total}});
}

void TfrmCX_Requisitions::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    RequisitionAnalysisOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    o.Grouping = cbxHZFS->currentText();
    o.TotalsOnly = chkZXSHZ->isChecked();
    OpenStatement(RequisitionAnalysisStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_Requisitions.cpp"
