#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

namespace db {
class ClientDataSet;
}

// Entry operations of the row pickers: each creates its dialog without owner, applies the options,
// shows it modally and returns the result text after OK, an empty text otherwise.

QString SelectInventory(const QString& searchText, bool multiSelect, bool allowDisabled, bool showStock,
                        const QString& depotId, const QString& depotName);
QString SelectDictItems(bool multiSelect, const QString& sortName);
QString SelectClientsOrSuppliers(bool multiSelect, bool allowDisabled, bool supplierMode);
QString SelectVehicleTypes(const QString& searchText, bool multiSelect);
QString SelectVehicles(const QString& searchText, bool multiSelect, bool showDisabled);
QString SelectPersons(bool multiSelect, bool showDeparted);
// The vehicle picker for an editor's row: searches the plate typed beside its button (disabled
// vehicles shown) and copies the first chosen vehicle into the row (see CopyFirstPickerRecord).
// Nothing happens unless the data set is being edited; false when nothing was copied.
bool PickVehicleInto(db::ClientDataSet& row, const QString& typedPlate,
                     const QList<QPair<QString, QString>>& fieldsFromColumns);
// searchText (a card number typed beside the picker's button, say) starts the search; empty: none.
QString SelectVipCards(const QString& searchText, bool multiSelect, bool showNotOpened, bool onlyPointCards);
QString SelectVipCardItems(qint64 cardId);
