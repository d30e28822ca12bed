#pragma once

#include "TDictData.h"

#include <QString>
#include <optional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Connection;
}

// Dictionary entries (table Dict) of one sort of the company, loaded into trees and combo boxes.
// Entries are ordered by OrderNum (entries without one first), then by DictID.

// Adds a root node captioned rootCaption, then one child per entry of the sort, disabled entries
// included; expands and selects the root. Every node carries its TDictData.
void LoadDictTree(QTreeWidget* tree, db::Connection& conn, int compId, const QString& sortName,
                  const QString& rootCaption);
// Clears the record of every node; the nodes stay.
void FreeDictTree(QTreeWidget* tree);
// The record of a node filled by LoadDictTree; none for another node or after FreeDictTree.
std::optional<TDictData> DictDataOf(const QTreeWidgetItem* node);

// A leading empty entry, then the entries' texts (each item's data is its text). Without
// includeDisabled only entries whose Disabled is "N" or empty.
void FillDictCombo(QComboBox* combo, db::Connection& conn, int compId, const QString& sortName,
                   bool includeDisabled);
// The same for a combo box bound to a field: the item it showed stays selected when the list
// still holds it, and the refill writes nothing into the field.
void FillDictDBCombo(QComboBox* combo, db::Connection& conn, int compId, const QString& sortName,
                     bool includeDisabled);
