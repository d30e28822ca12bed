#pragma once

#include "PublicUtils.h"
#include "TDictData.h"

#include <QString>
#include <QTreeWidget>
#include <QVariantMap>
#include <optional>

class QComboBox;

namespace db {
class Connection;
}

// Combo boxes and trees filled from the data helpers' lists (data/PublicUtils.h, DeptUtils.h,
// DictUtils.h); the statements live there, these only put the rows into the controls.

// Replaces the items: with values, each item's data is its value; an optional leading entry
// (firstText, with firstValue as data when the list has values).
void FillCombo(QComboBox* combo, const ChoiceList& choices, bool addFirst = false,
               const QString& firstValue = {}, const QString& firstText = {});
// The same for the rows of a statement (see LoadChoices).
void FillCombo(QComboBox* combo, db::Connection& conn, const QString& sql, bool addFirst = false,
               const QString& firstValue = {}, const QString& firstText = {}, const QVariantMap& params = {});
void CopyComboItems(const QComboBox* source, QComboBox* target);

// The record (TDictData, TDeptData) a tree node carries, in column 0 under kNodeRecordRole; none for
// a node without one.
inline constexpr int kNodeRecordRole = Qt::UserRole + 1;
template <class T> std::optional<T> NodeRecord(const QTreeWidgetItem* node) {
    if (!node)
        return std::nullopt;
    const QVariant v = node->data(0, kNodeRecordRole);
    if (!v.canConvert<T>())
        return std::nullopt;
    return v.value<T>();
}
// Clears the record of every node of the tree; the nodes stay.
void ClearNodeRecords(QTreeWidget* tree);

// A leading empty entry, then the departments whose Disabled is "N" or empty, ordered by DeptID:
// DeptID as item data, DeptName as text.
void FillDeptCombo(QComboBox* combo, db::Connection& conn, int compId);
// The same for a data-aware combo, which then shows its field's value again.
void FillDeptDBCombo(QComboBox* combo, db::Connection& conn, int compId);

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
