#pragma once

#include "TfrmBaseCardEdit.h"

// A card list that shows its card editor without the modal loop, so that a test goes on with the
// editor open after 新增, 修改 or a double click, as the clerk sees it.
template <class List> class ModelessCardList : public List {
public:
    using List::List;

protected:
    void ShowCardEdit() override {
        if (this->CardEdit)
            this->CardEdit->show();
    }
};
