#pragma once

#include "TfrmBaseGrid.h"

#include <QPointer>

class TfrmBaseCardEdit;

// A list whose rows are edited in a modal card editor that shares the list's data module. The
// list's grid is always read-only; New, Copy, Edit and a double click on a row open the editor.
class TfrmBaseCardGrid : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmBaseCardGrid(QWidget* owner = nullptr);

    // The card editor, created by the module window (usually its child).
    QPointer<TfrmBaseCardEdit> CardEdit;

    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    void SetRightsAndParams(const QString& rights, const QString& params) override;
    // Attaches the editor: same data module (whose field errors now reach the editor), same
    // connection, the list's rights and parameters, then the editor's Initialise.
    void SetCardEdit(TfrmBaseCardEdit* editor);

    void btnNewClick() override;
    void btnCopyClick() override;
    void btnEditClick() override;
    // Shows the editor (mode unchanged) when the data set is open and not empty.
    virtual void grdEditDblClick();

protected:
    // Shows the editor modally; returns when it is hidden again.
    virtual void ShowCardEdit();

private:
    void RunCardEdit(quint8 mode);
};
