#pragma once

#include "TfrmBaseCardEdit.h"

class QLabel;
class TdmlDict_D;

namespace dbctrls {
class DBEdit;
class DBMemo;
} // namespace dbctrls

// The dictionary entry dialog (30002) that every module opens to add an entry to one sort. Its
// parameter text names the sort ("DictSort") and may replace the captions ("ModuleCaption",
// "DictContentCaption", "DictValueCaption"). It opens on a new entry and closes once one is saved.
class TdlgDict_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TdlgDict_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void btnSaveClick() override;

    TdmlDict_D* dml = nullptr;
    // Set when an entry was saved (the dialog's OK).
    bool Saved = false;

protected:
    void showEvent(QShowEvent* event) override;

    QLabel* lblSortName = nullptr;
    QLabel* lblDictContent = nullptr;
    QLabel* lblDictValue = nullptr;
    QLabel* lblMemo = nullptr;
    dbctrls::DBEdit* edtSortName = nullptr;
    dbctrls::DBEdit* edtDictContent = nullptr;
    dbctrls::DBEdit* edtDictValue = nullptr;
    dbctrls::DBMemo* memMemo = nullptr;

private:
    bool newClicked_ = false;
};
