/*
 * Sets up the shared row picker for employees. Chosen rows are keyed on CompID plus PERSON_ID, and
 * departments are loaded into tvClass through a TDeptTreeView that works on that tree. The
 * select-all and clear buttons in the filter row are visible only in multi-select, which the
 * constructor turns off. It also starts with departed staff hidden. TreeValue turns the current
 * department node into the filter value that BuildQuery passes on.
 */
#include "TdlgPersonSelector.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "ControlsFrozen.h"
#include "PickerQueries.h"
#include "TDeptTreeView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

TdlgPersonSelector::TdlgPersonSelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgPersonSelector"));
    SetTitles(QStringLiteral("人员选择"), QStringLiteral("人员选择"),
              QStringLiteral("待选人员(双击表格中人员可选中该人员)"),
              QStringLiteral("已选人员(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入工号、人员姓名或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示离职人员"));
    btnSelectAll = new QPushButton(QStringLiteral("全选"), pnlFilter);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnClear = new QPushButton(QStringLiteral("全清"), pnlFilter);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    // addWidget places the buttons after the row's stretch, at its right end.
    if (auto* row = qobject_cast<QHBoxLayout*>(pnlFilter->layout())) {
        row->addWidget(btnSelectAll);
        row->addWidget(btnClear);
    }
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });

    SetResultColumns({"CompID", "PERSON_ID", "PERSON_NAME", "PERSON_SFZH", "PERSON_CSRQ", "PERSON_RZBM",
                      "DeptName", "PERSON_RZGW"},
                     {"CompID", "PERSON_ID"},
                     QStringLiteral("该人员在“已选人员”列表中已存在，不允许重复选择！"));
    AddEditColumn(QStringLiteral("PERSON_ID"), QStringLiteral("工号"), 70);
    AddEditColumn(QStringLiteral("PERSON_NAME"), QStringLiteral("姓名"));
    AddEditColumn(QStringLiteral("DeptName"), QStringLiteral("任职部门"), 120);
    AddEditColumn(QStringLiteral("PERSON_RZGW"), QStringLiteral("任职岗位"));
    AddEditColumn(QStringLiteral("PERSON_SFZH"), QStringLiteral("身份证号"), 140);
    AddEditColumn(QStringLiteral("PERSON_CSRQ"), QStringLiteral("出生日期"));
    AddSelectedColumn(QStringLiteral("PERSON_ID"), QStringLiteral("工号"), 70);
    AddSelectedColumn(QStringLiteral("PERSON_NAME"), QStringLiteral("姓名"));

    EnableTree();
    // The destructor is defined in the .cpp file because unique_ptr needs the full TDeptTreeView
    // type there.
    m_deptTree = std::make_unique<TDeptTreeView>(tvClass);
    if (db::Connection* conn = GetConnection())
        m_deptTree->LoadDepts(*conn, GetCompID());
    // The first top-level node is selected before TreeQueries is set, so this selection does not
    // start a query.
    if (tvClass->topLevelItemCount() > 0)
        tvClass->setCurrentItem(tvClass->topLevelItem(0));
    TreeQueries = true;
    // Called from this class's constructor, so this class's override runs and hides the two
    // buttons.
    SetMultiSelect(false);
    SetShowDeparted(false);
}

TdlgPersonSelector::~TdlgPersonSelector() = default;

void TdlgPersonSelector::SetMultiSelect(bool on) {
    TdlgRowSelector::SetMultiSelect(on);
    btnSelectAll->setVisible(on);
    btnClear->setVisible(on);
}

void TdlgPersonSelector::SetShowDeparted(bool show) {
    chkHideInactive->setChecked(!show);
    chkHideInactive->setEnabled(show);
}

void TdlgPersonSelector::btnSelectAllClick() {
    if (!cdsEdit->active())
        return;
    // The walk stops at the first row that cannot be added, for example one already chosen. The
    // duplicate message therefore appears at most once, and later rows are not added.
    db::ControlsFrozen frozen(*cdsEdit);
    for (cdsEdit->first(); !cdsEdit->eof(); cdsEdit->next())
        if (!ChooseCurrent())
            break;
}

void TdlgPersonSelector::btnClearClick() {
    // Closing and creating the data set again empties the chosen list while keeping the field
    // definitions from SetResultColumns.
    cdsSelected->close();
    cdsSelected->createDataSet();
}

QString TdlgPersonSelector::TreeValue() const {
    const auto data = TDeptTreeView::DeptDataOf(tvClass->currentItem());
    // No current item or data, or the root department, gives an empty value, meaning all
    // departments.
    if (!data || data->DeptID == TDeptTreeView::RootCaption)
        return {};
    return data->DeptID;
}

TPickerQuery TdlgPersonSelector::BuildQuery() const {
    // No fields beyond the base filter; the department arrives through TreeValue.
    return PersonPickerQuery(GetConnection()->dialect(), BaseFilter());
}

#include "moc_TdlgPersonSelector.cpp"
