#pragma once

#include "TfrmBaseCardGrid.h"

class QSplitter;
class QTreeWidget;
class TTreePanel;

// Card list with a tree on the left and the read-only grid on the right; rows are edited in the
// modal card editor.
class TfrmBaseTreeCardGrid : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmBaseTreeCardGrid(QWidget* owner = nullptr);

protected:
    TTreePanel* pnlTree = nullptr;
    QTreeWidget* tvTree = nullptr;
    QSplitter* Splitter = nullptr;
};
