#pragma once

class QGridLayout;
class QWidget;

namespace db {
class DataSource;
}

// Places the bound controls of a SampleItem row (edtItemID, edtItemName, cboKind, chkActive,
// dtpStartDate, edtPrice, memMemo, lblUpdater) into a grid whose widgets belong to parent.
void AddSampleFields(QGridLayout* grid, QWidget* parent, db::DataSource* source);
