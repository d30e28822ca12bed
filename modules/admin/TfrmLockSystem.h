#pragma once

#include "TfrmBaseForm.h"

// The lock window (function 10013): a plain red page with no behaviour yet.
class TfrmLockSystem : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmLockSystem(QWidget* owner = nullptr);
};
