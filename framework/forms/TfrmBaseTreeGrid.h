#pragma once

#include "TfrmBaseGrid.h"

class QSplitter;
class QTreeWidget;
class TTreePanel;

// List with a tree on the left and the grid on the right, edited in the grid itself. The tree
// panel can be used only while browsing, so that no selection changes the list under an edit.
class TfrmBaseTreeGrid : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmBaseTreeGrid(QWidget* owner = nullptr);

    void ApplyRights() override;

protected:
    TTreePanel* pnlTree = nullptr;
    QTreeWidget* tvTree = nullptr;
    QSplitter* Splitter = nullptr;
};
