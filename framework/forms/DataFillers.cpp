/*
 * Put rows from the data helpers into combo boxes and tree widgets. The combo fillers all funnel
 * into the ChoiceList overload of FillCombo, which replaces the items and attaches values as item
 * data when the list carries them. The data-aware variants block the combo's signals while
 * refilling so the bound field is not written, then restore what was shown. Tree nodes carry their
 * record as a QVariant under kNodeRecordRole in column 0, read back through NodeRecord.
 */
#include "DataFillers.h"

#include "DBComboBox.h"
#include "DeptUtils.h"
#include "DictUtils.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

QTreeWidgetItem* addNode(QTreeWidgetItem* node, const TDictData& data) {
    node->setText(0, data.DictContent);
    // The whole record is stored, not just its text, so DictDataOf can return it later.
    node->setData(0, kNodeRecordRole, QVariant::fromValue(data));
    return node;
}

} // namespace

void FillCombo(QComboBox* combo, const ChoiceList& choices, bool addFirst, const QString& firstValue,
               const QString& firstText) {
    combo->clear();
    // Without values the leading entry gets a null QVariant as data.
    if (addFirst)
        combo->addItem(firstText, choices.HasValues ? QVariant(firstValue) : QVariant());
    for (qsizetype i = 0; i < choices.Items.size(); ++i) {
        // Values is indexed alongside Items, so it must hold at least as many entries when
        // HasValues is set.
        if (choices.HasValues)
            combo->addItem(choices.Items[i], choices.Values[i]);
        else
            combo->addItem(choices.Items[i]);
    }
}

void FillCombo(QComboBox* combo, db::Connection& conn, const QString& sql, bool addFirst,
               const QString& firstValue, const QString& firstText, const QVariantMap& params) {
    combo->clear();
    FillCombo(combo, LoadChoices(conn, sql, params), addFirst, firstValue, firstText);
}

void CopyComboItems(const QComboBox* source, QComboBox* target) {
    target->clear();
    for (int i = 0; i < source->count(); ++i)
        target->addItem(source->itemText(i), source->itemData(i));
}

void FillDeptCombo(QComboBox* combo, db::Connection& conn, int compId) {
    FillCombo(combo, DeptChoices(conn, compId), true);
}

void FillDeptDBCombo(QComboBox* combo, db::Connection& conn, int compId) {
    {
        // The blocker ends at the brace, before readField, so the refill writes nothing to the
        // field and the combo then reloads its field's value.
        const QSignalBlocker quiet(combo);
        FillDeptCombo(combo, conn, compId);
    }
    if (auto* bound = qobject_cast<dbctrls::DBComboBox*>(combo))
        bound->readField();
}

void LoadDictTree(QTreeWidget* tree, db::Connection& conn, int compId, const QString& sortName,
                  const QString& rootCaption) {
    const QVector<TDictData> entries = LoadDictEntries(conn, compId, sortName);
    // The root carries a record too, built from rootCaption, so DictDataOf returns a value for it
    // as well.
    auto* root = addNode(new QTreeWidgetItem(tree), TDictData{rootCaption, -1, QStringLiteral("N"), -1});
    for (const TDictData& entry : entries)
        addNode(new QTreeWidgetItem(root), entry);
    root->setExpanded(true);
    tree->setCurrentItem(root);
}

void ClearNodeRecords(QTreeWidget* tree) {
    // Resetting the data to an empty QVariant makes NodeRecord return none afterwards, since it
    // cannot convert to the record type.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setData(0, kNodeRecordRole, QVariant());
}

void FreeDictTree(QTreeWidget* tree) {
    ClearNodeRecords(tree);
}

std::optional<TDictData> DictDataOf(const QTreeWidgetItem* node) {
    return NodeRecord<TDictData>(node);
}

void FillDictCombo(QComboBox* combo, db::Connection& conn, int compId, const QString& sortName,
                   bool includeDisabled) {
    FillCombo(combo, DictChoices(conn, compId, sortName, includeDisabled), true);
}

void FillDictDBCombo(QComboBox* combo, db::Connection& conn, int compId, const QString& sortName,
                     bool includeDisabled) {
    // The shown text is taken before the refill clears the items.
    const QString shown = combo->currentText();
    // Signals stay blocked to the end, including the reselection below, so neither the clear nor
    // the new index writes into the field.
    const QSignalBlocker quiet(combo);
    FillDictCombo(combo, conn, compId, sortName, includeDisabled);
    const int index = combo->findText(shown, Qt::MatchExactly);
    // When the text is gone from the list, an editable combo keeps it as edit text; any other
    // combo is left with no selection.
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(shown);
    else
        combo->setCurrentIndex(-1);
}
