#include "DictUtils.h"

#include "PublicUtils.h"
#include "Query.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

constexpr int kDictDataRole = Qt::UserRole + 1;

// NULLs first on both engines, as the entries were always shown.
constexpr char kDictOrder[] = " ORDER BY CASE WHEN OrderNum IS NULL THEN 0 ELSE 1 END, OrderNum, DictID";

QTreeWidgetItem* addNode(QTreeWidgetItem* node, const TDictData& data) {
    node->setText(0, data.DictContent);
    node->setData(0, kDictDataRole, QVariant::fromValue(data));
    return node;
}

double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

void LoadDictTree(QTreeWidget* tree, db::Connection& conn, int compId, const QString& sortName,
                  const QString& rootCaption) {
    auto* root = addNode(new QTreeWidgetItem(tree), TDictData{rootCaption, -1, QStringLiteral("N"), -1});
    db::Query q(conn, QStringLiteral("SELECT DictContent, DictValue, Disabled, OrderNum FROM Dict "
                                     "WHERE CompID = :CompID AND SortName = :SortName") +
                          QLatin1String(kDictOrder));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("SortName"), sortName).exec();
    while (q.next())
        addNode(new QTreeWidgetItem(root), TDictData{q.value(0).toString(), number(q.value(1)),
                                                     q.value(2).toString(), number(q.value(3))});
    root->setExpanded(true);
    tree->setCurrentItem(root);
}

void FreeDictTree(QTreeWidget* tree) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setData(0, kDictDataRole, QVariant());
}

std::optional<TDictData> DictDataOf(const QTreeWidgetItem* node) {
    if (!node)
        return std::nullopt;
    const QVariant v = node->data(0, kDictDataRole);
    if (!v.canConvert<TDictData>())
        return std::nullopt;
    return v.value<TDictData>();
}

void FillDictCombo(QComboBox* combo, db::Connection& conn, int compId, const QString& sortName,
                   bool includeDisabled) {
    QString sql = QStringLiteral("SELECT DictContent AS Code, DictContent AS Content FROM Dict "
                                 "WHERE CompID = :CompID AND SortName = :SortName");
    if (!includeDisabled)
        sql += QStringLiteral(" AND (Disabled IS NULL OR Disabled IN ('N', ''))");
    sql += QLatin1String(kDictOrder);
    FillCombo(combo, conn, sql, true, QString(), QString(),
              {{QStringLiteral("CompID"), compId}, {QStringLiteral("SortName"), sortName}});
}

void FillDictDBCombo(QComboBox* combo, db::Connection& conn, int compId, const QString& sortName,
                     bool includeDisabled) {
    const QString shown = combo->currentText();
    const QSignalBlocker quiet(combo);
    FillDictCombo(combo, conn, compId, sortName, includeDisabled);
    const int index = combo->findText(shown, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(shown);
    else
        combo->setCurrentIndex(-1);
}
