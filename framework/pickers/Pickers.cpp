/*
 * Runs each row-picker dialog with a given set of options. Each function builds its dialog on the
 * stack, configures it, in most cases runs a first query before showing it, and hands it to run.
 * run returns the dialog's ResultText only after acceptance. PickVehicleInto joins the vehicle
 * picker to CopyFirstPickerRecord.
 */
#include "Pickers.h"

#include "ClientDataSet.h"
#include "PickerResult.h"
#include "TdlgDictSelector.h"
#include "TdlgInventorySelector.h"
#include "TdlgPersonSelector.h"
#include "TdlgSupplierSelector.h"
#include "TdlgVehicleSelector.h"
#include "TdlgVehicleTypeSelector.h"
#include "TdlgVipCardItemSelector.h"
#include "TdlgVipCardSelector.h"

namespace {

template <typename Dialog> QString run(Dialog& dlg) {
    // ResultText is read after exec returns, so the dialog must have set it before accepting.
    return dlg.exec() == QDialog::Accepted ? dlg.ResultText : QString();
}

} // namespace

QString SelectInventory(const QString& searchText, bool multiSelect, bool allowDisabled, bool showStock,
                        const QString& depotId, const QString& depotName) {
    TdlgInventorySelector dlg;
    dlg.SetMultiSelect(multiSelect);
    dlg.SetAllowDisabled(allowDisabled);
    dlg.SetSearchText(searchText);
    dlg.SetShowStock(showStock, depotId, depotName);
    dlg.Query();
    return run(dlg);
}

QString SelectDictItems(bool multiSelect, const QString& sortName) {
    TdlgDictSelector dlg;
    dlg.SetMultiSelect(multiSelect);
    dlg.SortName = sortName;
    dlg.Query();
    return run(dlg);
}

QString SelectClientsOrSuppliers(bool multiSelect, bool allowDisabled, bool supplierMode) {
    TdlgSupplierSelector dlg;
    dlg.SetMultiSelect(multiSelect);
    dlg.SetAllowDisabled(allowDisabled);
    dlg.SetSupplierMode(supplierMode);
    // Only supplier mode queries before the dialog is shown. In client mode the dialog opens with
    // no first query run.
    if (supplierMode)
        dlg.Query();
    return run(dlg);
}

QString SelectVehicleTypes(const QString& searchText, bool multiSelect) {
    TdlgVehicleTypeSelector dlg;
    dlg.SetMultiSelect(multiSelect);
    dlg.SetSearchText(searchText);
    dlg.Query();
    return run(dlg);
}

QString SelectVehicles(const QString& searchText, bool multiSelect, bool showDisabled) {
    TdlgVehicleSelector dlg;
    dlg.SetShowDisabled(showDisabled);
    dlg.SetMultiSelect(multiSelect);
    // With an empty search text, no query runs before the dialog is shown.
    if (!searchText.isEmpty()) {
        dlg.SetSearchText(searchText);
        dlg.Query();
    }
    return run(dlg);
}

QString SelectPersons(bool multiSelect, bool showDeparted) {
    TdlgPersonSelector dlg;
    dlg.SetShowDeparted(showDeparted);
    dlg.SetMultiSelect(multiSelect);
    dlg.Query();
    return run(dlg);
}

QString SelectVipCards(const QString& searchText, bool multiSelect, bool showNotOpened, bool onlyPointCards) {
    TdlgVipCardSelector dlg;
    dlg.SetMultiSelect(multiSelect);
    dlg.SetShowNotOpened(showNotOpened);
    dlg.OnlyPointCards = onlyPointCards;
    dlg.SetSearchText(searchText);
    dlg.Query();
    return run(dlg);
}

QString SelectVipCardItems(qint64 cardId) {
    TdlgVipCardItemSelector dlg;
    // The card ID is handed to the dialog before it is shown; no other option applies to this
    // picker.
    dlg.SelectVipCardItems(cardId);
    return run(dlg);
}

bool PickVehicleInto(db::ClientDataSet& row, const QString& typedPlate,
                     const QList<QPair<QString, QString>>& fieldsFromColumns) {
    // A row that is not being edited is left alone, and the picker is not shown at all.
    if (!row.isEditing())
        return false;
    // Single selection, with disabled vehicles shown. The plate is trimmed, so blank input opens
    // the picker with no first query.
    return CopyFirstPickerRecord(SelectVehicles(typedPlate.trimmed(), false, true), row, fieldsFromColumns);
}
