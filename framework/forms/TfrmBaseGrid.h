#pragma once

#include "ClientDataSet.h"
#include "FlowLayout.h"
#include "QueryCondition.h"
#include "TfrmBaseToolbar.h"

#include <QPointer>

class QDialog;
class QLabel;
class QLineEdit;
class QTabWidget;
class TPeriodBox;
class TSearchEdit;
class TSkinImage;
class TdlgGridColumnSet;
class TdlgQueryCondition;

namespace grid {
class DBGrid;
}

namespace report {
class ReportEngine;
}

// Base of every list window: the rows of the data module in the grid grdEdit under a collapsible
// condition area, the query dialog for the filter, the column chooser and scheme, the export to
// Excel and a print of the rows with the standard grid template.
//
// A list opens empty: GetQueryCondition() is "1<>1" until the query dialog was confirmed once.
// Windows put their quick filters (AddPeriodBox, AddSearchBox) into the condition area and build
// their SELECT in their Query override: mode 0 with the quick filters, mode 1 (after the dialog)
// with GetQueryCondition().
class TfrmBaseGrid : public TfrmBaseToolbar {
    Q_OBJECT
public:
    explicit TfrmBaseGrid(QWidget* owner = nullptr);
    ~TfrmBaseGrid() override;

    // Created at the first query and kept (hidden) with its conditions.
    TdlgQueryCondition* QueryDialog = nullptr;
    // The column chooser while it is shown.
    QPointer<TdlgGridColumnSet> ColumnSetDialog;
    // The data set's after-scroll handler from before the window chained its own.
    db::ClientDataSet::Event PrevAfterScroll;

    void Initialise() override;
    void ApplyRights() override;
    void ShowMessage(quint8 kind, const QString& text) override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;

    // Hooks of the query dialog: qualify, rename, drop or retype a grid column; values of a key list.
    virtual void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                              db::FieldType& dataType);
    virtual void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items);
    // The window's own SQL for fields of its grid that its statement names otherwise (a qualified
    // column or an expression), filled by the window's code; the query dialog takes it after the hook.
    QueryFieldMap QueryFieldSql;

    // "1<>1" (no rows) while the query dialog has never been created; then the dialog's condition,
    // empty when it has none. Its values are bound parameters: use AndTo and BindTo.
    QueryCondition GetQueryCondition() const;
    // Applies the window's stored column scheme to grdEdit; a damaged scheme is skipped.
    void LoadColumnScheme();

    // The query dialog as F5 shows it: created at the first query and kept with its conditions; it
    // takes grdEdit's fields when it opens without any (a report that has not run yet has none).
    TdlgQueryCondition* PrepareQueryDialog();
    void btnQueryClick() override;
    void btnNewClick() override;
    void btnEditClick() override;
    virtual void btnColumnClick();
    virtual void btnExportClick();
    virtual void btnPreviewClick();
    virtual void btnExpandClick();
    virtual void miPrintViewClick();

    // The name proposed for the list's files: caption, "_", today as yyyyMMdd; the export's with
    // ".xls", the print's PDF with ".pdf".
    QString ProposedFileBase() const;
    // The proposed export file name: ProposedFileBase() and ".xls".
    QString ProposedExportName() const;
    // 0 while the condition area is expanded, 1 while collapsed.
    int ExpandState() const { return expandState_; }

    grid::DBGrid* Grid() const { return grdEdit; }

protected:
    // A period filter (preset list and two dates) in the condition area.
    TPeriodBox* AddPeriodBox(const QString& caption);
    // A period box as AddPeriodBox, named cbxOrderDate, whose chosen preset other than "自定义" runs the
    // quick query (Query(0)).
    TPeriodBox* AddOrderDateBox(const QString& caption);
    // A search box with its prompt in the condition area.
    TSearchEdit* AddSearchBox(const QString& prompt);
    // Puts a widget at the end of the condition bar's filters (before the space that closes it).
    void AddCondition(QWidget* widget);
    // A caption and, named name, a bill-number box that shows a whole number (FitBillNumber) in the
    // condition area.
    QLineEdit* AddNumberBox(const QString& caption, const QString& name);

    // Seams for the modal steps (a test's answers, or the program's dialogs).
    virtual int ExecDialog(QDialog* dialog);
    // The file the export writes, as the save dialog opened on `proposed` (the export folder and the
    // proposed name) returns it, its suffix added; empty when cancelled.
    virtual QString AskExportFile(const QString& proposed);
    // Shows the prepared report.
    virtual void ShowReport(report::ReportEngine& engine);
    // Fills the loaded grid template with the rows of grdEdit; false (message shown) on failure.
    bool BuildGridReport(report::ReportEngine& engine);

    void showEvent(QShowEvent* event) override;
    // The page control's tabs show when it has more than one page, or always when this is set.
    void UpdatePageTabs();
    bool AlwaysShowTabs = false;

    QFrame* RzPanel2 = nullptr;
    QLabel* lblCaption = nullptr;
    QPushButton* btnLinkModule = nullptr;
    QFrame* pnlBtnExport = nullptr;
    QPushButton* btnExport = nullptr;
    QFrame* pnlBtnColumn = nullptr;
    QPushButton* btnColumn = nullptr;
    QFrame* pnlClient = nullptr;
    QFrame* pnlEditArea = nullptr;
    QFrame* pnlCondition = nullptr;
    QFrame* pnlConditionTitle = nullptr;
    TSkinImage* btnExpand = nullptr;
    QFrame* pnlConditionBody = nullptr;
    FlowLayout* ConditionLayout = nullptr; // descendants add their filters here; it wraps
    QFrame* pnlEditEx = nullptr;
    QTabWidget* pgc = nullptr;
    QWidget* pagEdit = nullptr;
    QFrame* pnlEdit = nullptr;
    grid::DBGrid* grdEdit = nullptr;
    QFrame* pnlFooter = nullptr;
    std::unique_ptr<report::ReportEngine> frxReport;

private:
    void ChainAfterScroll();
    void InsertToolbarPanel(QFrame* panel);

    QPointer<db::ClientDataSet> scrollDataSet_;
    int expandState_ = 0;
    int expandedHeight_ = 0;
};
