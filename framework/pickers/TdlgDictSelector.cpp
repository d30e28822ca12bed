/*
 * Picks dictionary entries through TdlgRowSelector. The constructor sets the titles, hides the
 * filter panel, declares the result columns and the candidate and selected grid columns.
 * BuildQuery restricts the candidates to SortName through DictPickerQuery.
 */
#include "TdlgDictSelector.h"

#include "AssemblyUtils.h"
#include "PickerQueries.h"

#include <QFrame>

TdlgDictSelector::TdlgDictSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgDictSelector"));
    resize(720, 480);
    SetTitles(QStringLiteral("数据字典选择器"), QStringLiteral("数据字典选择器"),
              QStringLiteral("待选字典内容(双击表格中记录可选中)"), QStringLiteral("字典内容(双击取消选中)"));
    pnlFilter->hide();
    // The message shown when an entry is already in the chosen list names DictContent as the
    // column that may not repeat.
    SetResultColumns({"DictID", "SortName", "DictContent"}, {"DictContent"},
                     QStringLiteral("该字典内容已经在“字典内容”列表中，不允许重复选择！"));
    AddEditColumn(QStringLiteral("DictID"), QStringLiteral("序号"), 60);
    AddEditColumn(QStringLiteral("SortName"), QStringLiteral("字典类别"), 120);
    AddEditColumn(QStringLiteral("DictContent"), QStringLiteral("字典内容"), 200);
    AddSelectedColumn(QStringLiteral("DictID"), QStringLiteral("序号"), 60);
    AddSelectedColumn(QStringLiteral("DictContent"), QStringLiteral("字典内容"), 160);
}

// SortName should be set before the query is built. The base filter's other fields pass through
// unchanged.
TPickerQuery TdlgDictSelector::BuildQuery() const {
    TPickerFilter f = BaseFilter();
    f.SortName = SortName;
    return DictPickerQuery(f);
}

#include "moc_TdlgDictSelector.cpp"
