#pragma once

#include "DataSetModel.h"
#include "ReportFilter.h"
#include "ReportStatement.h"
#include "TfrmBaseCardGrid.h"

#include <QMap>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class TPeriodBox;
class TSearchEdit;
class TdmlBaseDBExp;

namespace db {
class ClientDataSet;
class Provider;
} // namespace db

namespace grid {
class DBGrid;
class DBGridColumn;
} // namespace grid

// One column of a report grid as AddColumns takes it: a money column shows the money format and its
// sum; a footer text ("记录数：", "合计：") stands in front of a count or sum.
struct ReportColumn {
    enum Foot { None, Text, Count, Sum, Money };
    const char* Field;
    const char* Title;
    int Width;
    Foot Footer = None;
    const char* FooterText = nullptr;
    bool Hidden = false;
};

// Base of every report window: a read-only list over one report data module, with the criteria bar
// the window asks for (period presets and dates, the shop panel with its picker, the quick-search
// box, a panel of options) and the button "统计(F5)". The window builds its statement in Query:
// mode 0 from the criteria bar, mode 1 after the query-condition dialog ("查询(F5)"); CurrentFilter
// hands it the period, shops, search text and the dialog's condition of the run.
//
// Shops: the user sees the shops of VisibleShopIDs (switch 10002, else every shop for a manager, else
// his own shop: the shop of his employee record, or with ShopOfLogin the shop he logged in with); the
// picker offers only those. A run filters by the picked shops, else by the visible ones; mode 1 by the
// visible ones only.
//
// Opening: Initialise reads the entry parameters (with ReadsEntryParams: "OrderDate", "DeptID",
// "DeptName", "DeptHint"), selects the preset ("今天" unless the parameter names another) and runs the
// report once unless RunsOnOpen is false. While the window is being set up no query runs.
class TfrmBaseReport : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmBaseReport(QWidget* owner = nullptr);
    ~TfrmBaseReport() override;

    void Initialise() override;
    void ApplyRights() override;

    // The run's criteria: period (mode 0, or always with KeepsCriteriaInMode1), shops, search text
    // (the same rule) and the dialog's condition (mode 1).
    ReportFilter CurrentFilter(int mode) const;
    // Opens the statement on the report's data module.
    void OpenStatement(const ReportStatement& statement);
    // The run ID of the window's scratch rows, drawn once.
    qint64 TempID();

    // The picker "限定门店" for the shop panel; the report does not run.
    void pnlDeptsClick();
    // A preset was chosen: every preset but "自定义" runs the report.
    virtual void cbxOrderDateChange(const QString& preset);
    void btnQuery2Click();
    // A click on a data cell of grdEdit (link columns); nothing in the base.
    virtual void grdEditCellClick(int row, const QString& field);
    // Makes the row current; false on an empty or closed result or a row outside it.
    bool MoveToRow(int row);
    // "今年" or "去年" is chosen: summaries by month instead of by day.
    bool MonthlyPeriod() const;
    // The result has rows.
    bool HasRows() const;
    // Opens a statement on the detail page's grid (AddDetailPage); CloseDetail empties it.
    void OpenDetail(const ReportStatement& statement);
    void CloseDetail();
    // Summary rows: each row is drawn in the style its value of PX maps to (other values: plain).
    void StyleRowsByPX(const QMap<int, grid::DataSetModel::CellStyle>& styles);

    TdmlBaseDBExp* Report = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QLabel* pnlDepts = nullptr;
    TSearchEdit* edtCondition = nullptr;
    QFrame* pnlCXTJ = nullptr;
    FlowLayout* OptionsLayout = nullptr;
    QPushButton* btnQuery2 = nullptr;
    // The grouping choice "统计方式：" (AddGroupingChoice).
    QComboBox* cbxTJFS = nullptr;
    // The second tab of drill-down reports (AddDetailPage): grdDetail over qryClientDetail.
    QWidget* pagDetail = nullptr;
    grid::DBGrid* grdDetail = nullptr;
    db::ClientDataSet* qryClientDetail = nullptr;
    // The shops the user may see (empty: every shop) and the shops picked in the panel.
    QStringList VisibleDeptIDs;
    QStringList SelectedDeptIDs;
    // True from creation to the end of Initialise and again while the window is destroyed.
    bool SettingUp = true;

protected:
    // A report over a data module of its own (owned by the window), instead of a plain one.
    TfrmBaseReport(TdmlBaseDBExp* dataModule, QWidget* owner);

    // The criteria bar, in the order the window calls these (AddCondition puts a control of the
    // window's own next in line).
    TPeriodBox* AddReportPeriod(const QString& caption);
    QLabel* AddShopPanel(const QString& caption);
    TSearchEdit* AddReportSearch(const QString& prompt);
    QFrame* AddOptionsPanel();
    QPushButton* AddQueryButton(const QString& caption = QStringLiteral("统计(F5)"));
    // "统计方式：" with its choices in the options panel, the first chosen; with runsAtOnce a change
    // runs the report, else it takes effect at the next run.
    QComboBox* AddGroupingChoice(const QStringList& choices, bool runsAtOnce);
    // The tab captioned `caption` beside the result's tab (pagEdit) with the read-only grid grdDetail.
    grid::DBGrid* AddDetailPage(const QString& caption);
    // A grid column; money columns get the money format (db::kMoneyFormat).
    grid::DBGridColumn* AddColumn(const QString& field, const QString& title, int width, bool money = false);
    // Replaces the columns of a grid (grdEdit or grdDetail).
    static void SetColumns(grid::DBGrid* grid, const std::vector<ReportColumn>& columns);

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool ReadsEntryParams = false;
    bool RunsOnOpen = true;
    bool ShopOfLogin = false;
    bool KeepsCriteriaInMode1 = false;
    // Whether the window offers the query-condition dialog ("查询(F5)").
    bool OffersConditionDialog = true;

private:
    QString ShopCaptionFor(const QString& names) const;
    qint64 tempId_ = 0;
    db::Provider* detailProvider_ = nullptr;
};
