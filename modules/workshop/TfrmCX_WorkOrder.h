#pragma once

#include "TfrmBaseReport.h"

class QComboBox;

// "施工台帐统计": every line of the audited work orders of the user's visible shops, with the work
// class "施工类别" (taking effect at the next run) and the search over client, plate and mobile. The
// condition dialog replaces period, class and search.
class TfrmCX_WorkOrder : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_WorkOrder(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;

    QComboBox* cbxServiceType = nullptr;
};
