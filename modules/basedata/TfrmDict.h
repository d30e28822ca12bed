#pragma once

#include "TfrmBaseTreeGrid.h"

class TdmlDict_D;

// The dictionary window (30001): the sorts in the tree, the entries of the selected sort edited in
// the grid. Sorts themselves are not created here.
class TfrmDict : public TfrmBaseTreeGrid {
    Q_OBJECT
public:
    explicit TfrmDict(QWidget* owner = nullptr);
    ~TfrmDict() override;

    void Initialise() override;
    void Query(int mode) override;

    TdmlDict_D* dml = nullptr;

    // The sort of the selected node; empty for the root.
    QString SelectedSort() const;

private:
    void LoadSortTree();
    void tvTreeChange();
};
