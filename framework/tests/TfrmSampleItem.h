#pragma once

#include "TfrmBaseToolbar.h"

class QFrame;
class TdmlSampleItem;

// The sample 'F' function: a toolbar window with the fields of one SampleItem row.
class TfrmSampleItem : public TfrmBaseToolbar {
    Q_OBJECT
public:
    explicit TfrmSampleItem(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;

    TdmlSampleItem* dml = nullptr;

protected:
    QFrame* pnlEdit = nullptr;
};
