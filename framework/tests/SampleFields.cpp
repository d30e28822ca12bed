/*
 * Builds a captioned form of data-bound controls in a grid, appending one row per field. Each
 * control is created as a child of parent, given an object name, bound to a column of source and
 * then handed to a local helper. The helper puts a caption label in column 0 and the control in
 * column 1 of the next free row. Row numbering starts from the grid's current row count, so these
 * fields land below whatever the grid already holds.
 */
#include "SampleFields.h"

#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"

#include <QGridLayout>
#include <QLabel>

void AddSampleFields(QGridLayout* grid, QWidget* parent, db::DataSource* source) {
    int row = grid->rowCount();
    // Captures row by reference, so each call advances the one shared counter and the next field
    // takes the following row.
    auto add = [&](const QString& caption, QWidget* control) {
        grid->addWidget(new QLabel(caption, parent), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    auto* edtItemID = new dbctrls::DBEdit(parent);
    // The object name is the key findChild looks the control up by, so it must stay unique within
    // parent.
    edtItemID->setObjectName(QStringLiteral("edtItemID"));
    edtItemID->bind(source, QStringLiteral("ItemID"));
    add(QStringLiteral("编号"), edtItemID);
    auto* edtItemName = new dbctrls::DBEdit(parent);
    edtItemName->setObjectName(QStringLiteral("edtItemName"));
    edtItemName->bind(source, QStringLiteral("ItemName"));
    add(QStringLiteral("名称"), edtItemName);
    auto* cboKind = new dbctrls::DBComboBox(parent);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    // The stored codes are A and B, shown to the user as the given captions.
    cboKind->addValueItem(QStringLiteral("甲类"), QStringLiteral("A"));
    cboKind->addValueItem(QStringLiteral("乙类"), QStringLiteral("B"));
    cboKind->bind(source, QStringLiteral("Kind"));
    add(QStringLiteral("类别"), cboKind);
    auto* chkActive = new dbctrls::DBCheckBox(QStringLiteral("启用"), parent);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    chkActive->bind(source, QStringLiteral("Active"));
    // The check box carries its own caption, so the label column gets an empty string.
    add(QString(), chkActive);
    auto* dtpStartDate = new dbctrls::DBDateEdit(parent);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpStartDate->bind(source, QStringLiteral("StartDate"));
    add(QStringLiteral("开始日期"), dtpStartDate);
    auto* edtPrice = new dbctrls::DBEdit(parent);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    edtPrice->bind(source, QStringLiteral("Price"));
    add(QStringLiteral("价格"), edtPrice);
    auto* memMemo = new dbctrls::DBMemo(parent);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    // Pins the multi-line memo at 60 pixels so it does not take its height from the layout.
    memMemo->setFixedHeight(60);
    memMemo->bind(source, QStringLiteral("Memo"));
    add(QStringLiteral("备注"), memMemo);
    auto* lblUpdater = new dbctrls::DBText(parent);
    lblUpdater->setObjectName(QStringLiteral("lblUpdater"));
    lblUpdater->bind(source, QStringLiteral("Updater"));
    add(QStringLiteral("修改人"), lblUpdater);
}
