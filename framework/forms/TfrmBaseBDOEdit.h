#pragma once

#include "TfrmBaseCardEdit.h"

#include <QPointer>
#include <functional>

class QTabWidget;

namespace db {
class DataSource;
}
namespace grid {
class DBGrid;
}
namespace report {
class ReportEngine;
}

// Base of bill editors: the card editor with a line grid under the header content, and buttons
// that insert and delete a line while editing. Line changes stay pending until the bill is saved.
//
// The editor names the lines' data source with SetDetailSource; the line grid grdDetail shows it.
class TfrmBaseBDOEdit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmBaseBDOEdit(QWidget* owner = nullptr);

    void ApplyRights() override;

    void SetDetailSource(db::DataSource* source);
    db::DataSource* DetailSource() const { return detailSource_; }
    bool Expanded() const { return expanded_; }

    // Appends a line when the lines are open and opens the editor of its first editable column.
    virtual void btnNewRowClick();
    // Deletes the current line, without asking, when the lines are open and not empty.
    virtual void btnDeleteRowClick();
    // Clicking into an empty line grid while editing starts the first line.
    virtual void grdDetailCellMouseClick();
    virtual void grdDetailDblClick() {}
    // Toggles between the lines filling the editor and the normal layout.
    virtual void imgExpandClick();

    // Shows a prepared print of the bill (tests take it instead of the preview).
    std::function<void(report::ReportEngine& engine)> ShowReport;

protected:
    // The hook above when set, else the modal preview.
    void PresentReport(report::ReportEngine& engine);
    // 插行 (btnNewRowClick of this base) through a picker: pick fills the new line from the picker's
    // choice; a picker closed without a choice adds no line (AppendLineThroughPicker).
    void NewRowThroughPicker(const std::function<void()>& pick);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QTabWidget* pgc = nullptr;
    QWidget* pagDetail = nullptr;
    QFrame* pnlDetail = nullptr;
    QFrame* pnlDetailToolbar = nullptr;
    QPushButton* btnNewRow = nullptr;
    QPushButton* btnDeleteRow = nullptr;
    TSkinImage* imgExpand = nullptr;
    grid::DBGrid* grdDetail = nullptr;

private:
    QPointer<db::DataSource> detailSource_;
    bool expanded_ = false;
};
