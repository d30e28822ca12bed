#pragma once

#include "TfrmInfoBox.h"

// The warning box: the information box in warning colours, with the error icon.
class TfrmWaringBox : public TfrmInfoBox {
    Q_OBJECT
public:
    explicit TfrmWaringBox(QWidget* owner = nullptr);
};
