#pragma once

#include "TfrmBaseCardGrid.h"

class QSplitter;

// A bill list: the card list with a read-only detail grid for the current bill's lines below it.
// The list grid selects whole rows.
class TfrmBaseBDOGrid : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmBaseBDOGrid(QWidget* owner = nullptr);

    void ApplyRights() override;

protected:
    QSplitter* Splitter1 = nullptr;
    QFrame* pnlDetailEx = nullptr;
    QTabWidget* pgcDetail = nullptr;
    QWidget* pagDetail = nullptr;
    QFrame* pnlDetail = nullptr;
    grid::DBGrid* grdDetail = nullptr;
};
