#pragma once

#include "ColumnSchemeFile.h"
#include "TColumnNode.h"
#include "TfrmBaseDialog.h"

#include <vector>

class QPushButton;
class QTableWidget;

namespace grid {
class DBGrid;
}

// "表格栏目设置": the column chooser of a list window. It lists the grid's columns (shown, frozen,
// sort mark, design title, width, custom title), lets the user reorder and change them, applies the
// result to the grid on OK and saves it as the window's column scheme file.
//
// The scheme file and its section follow the list window: FunctionID (its "Tag" property),
// WindowName (its object name) and WindowCaption (its title) are taken from the owner when it is
// created and may be set before use.
class TdlgGridColumnSet : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgGridColumnSet(QWidget* owner = nullptr);
    ~TdlgGridColumnSet() override;

    grid::DBGrid* Grid = nullptr;
    int ColumnCount = 0;
    int FunctionID = 0;
    QString WindowName;
    QString WindowCaption;

    // Fills the chooser from the grid: one row per column; the 固定 mark on the last frozen column.
    void LoadColumns(grid::DBGrid* grid);
    // Writes a node into its row (1 to ColumnCount).
    void ShowColumnRow(const TColumnNode& node, int row);
    // The node of a chooser row (1 to ColumnCount), none outside.
    TColumnNode* Node(int row);

    ColumnSchemeFile SchemeFile() const;
    QString SchemeSection() const;

    // Handlers.
    void btnOKClick();
    void btnCancelClick();
    void btnShowAllClick();
    void btnHideAllClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnSaveSchemeClick();
    void btnSetDefaultClick();
    void grdColumnsDblClick(int row, int column);
    // Takes over a typed width or title of the current cell (also run before OK, save and move up).
    void grdColumnsSelectCell();

    QTableWidget* grdColumns = nullptr;
    QPushButton* btnShowAll = nullptr;
    QPushButton* btnHideAll = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QPushButton* btnSetDefault = nullptr;
    QPushButton* btnSaveScheme = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void takeOverEdit(int row, int column);
    void swapRows(int a, int b);

    std::vector<TColumnNode> m_nodes; // row r holds m_nodes[r - 1]
};
