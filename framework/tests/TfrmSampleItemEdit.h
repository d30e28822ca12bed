#pragma once

#include "TfrmBaseCardEdit.h"

class TdmlSampleItem;

// The sample 'D' function: a card editor of SampleItem rows with its own data module.
class TfrmSampleItemEdit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmSampleItemEdit(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;

    TdmlSampleItem* dml = nullptr;
};
