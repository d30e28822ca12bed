/*
 * Shows the supplier list: a search box and button that query by the typed text, Excel import and
 * template buttons, a grid of supplier columns that ends in a clickable link column, and a card
 * editor for one supplier. Clicks in the main and frozen table views are checked by column tag, so
 * only the link column starts the disable-or-enable step. That step goes through RunAsking to the
 * data module's ToggleDisabled. A query runs only while the data module has a connection, and a
 * successful Excel import reloads the list.
 */
#include "TfrmSupplier.h"

#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "RuleOutcomes.h"
#include "TExcelImport.h"
#include "TSearchEdit.h"
#include "TdmlSupplier_D.h"
#include "TfrmSupplier_Edit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableView>

TfrmSupplier::TfrmSupplier(QWidget* owner) : TfrmBaseCardGrid(owner) {
    setObjectName(QStringLiteral("frmSupplier"));
    setWindowTitle(QStringLiteral("供应商维护"));
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    // The data module must exist before SetDataModule and before the first Query, which reads
    // dml->Connection.
    dml = new TdmlSupplier_D(this);
    SetDataModule(dml);

    edtSearch = AddSearchBox(QStringLiteral("请输入供应商名称、联系人、手机号码或助记码，然后敲回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    // Query ignores its mode, so 0 is only a placeholder argument.
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    auto addButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, pnlConditionBody);
        button->setObjectName(QLatin1String(name));
        AddCondition(button);
        return button;
    };
    btnImport = addButton(QStringLiteral("从Excel文件导入供应商"), "btnImport");
    btnTemplate = addButton(QStringLiteral("下载Excel模板"), "btnTemplate");
    connect(btnImport, &QPushButton::clicked, this, [this] { Guarded([this] { btnImportClick(); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    // The grid's existing columns are removed first, so the columns below are the whole column set
    // in this order.
    columns->clear();
    columns->add(QStringLiteral("ClientName"), QStringLiteral("供应商名称"), 200);
    columns->add(QStringLiteral("ClientLinker"), QStringLiteral("联系人"), 80);
    columns->add(QStringLiteral("MobilePhone"), QStringLiteral("手机号码"), 110);
    columns->add(QStringLiteral("Telephone"), QStringLiteral("电话传真"), 110);
    columns->add(QStringLiteral("RemainSum"), QStringLiteral("剩余欠款"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    // The Disabled field appears twice: here as a checkbox, and again as the link column, which
    // shows the action text instead of the flag.
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用日期"), 130);
    // The link column names the action: "停用" on an enabled row, "启用" on a disabled one.
    grid::DBGridColumn* link = columns->add(QStringLiteral("Disabled"), QStringLiteral(" "), 56);
    // The pick list maps stored values to shown texts: "N" shows "停用" and "Y" shows "启用".
    link->setPickList({QStringLiteral("停用"), QStringLiteral("启用")},
                      {QStringLiteral("N"), QStringLiteral("Y")});
    link->setAlignment(Qt::AlignCenter);
    // The link column is read-only, so a click runs the action and never edits the flag in the
    // cell.
    link->setReadOnly(true);
    // The tag is the only thing the click handler checks to tell the link column from the other
    // columns.
    link->setTag(kLinkColumnTag);
    link->setAction(true);
    // Both views are connected so a click reaches the handler whichever view shows the column; a
    // view that is null is skipped.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            // The column is looked up by the clicked index, and a null result is ignored.
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() == kLinkColumnTag)
                Guarded([this] { LinkColumnClick(); });
        });
    }

    frmEdit = new TfrmSupplier_Edit(this);
    SetCardEdit(frmEdit);
    // The list is filled once at construction, searching with whatever text the box holds.
    Query(0);
}

TfrmSupplier::~TfrmSupplier() {
    delete frmEdit;
    // The query is closed only when a data module exists.
    if (dml)
        dml->qryClientData->close();
}

void TfrmSupplier::Query(int) {
    // With no connection nothing is opened and the grid keeps its rows.
    if (dml->Connection)
        dml->Open(edtSearch->SearchText());
}

void TfrmSupplier::LinkColumnClick() {
    RunAsking([this](bool confirmed) {
        // The lambda receives the user's answer from RunAsking and passes the name field and the
        // noun "供应商" to ToggleDisabled with that answer.
        return dml->ToggleDisabled(QStringLiteral("ClientName"), QStringLiteral("供应商"), confirmed);
    });
}

void TfrmSupplier::btnImportClick() {
    // The list is reloaded only when the import reports success.
    if (RunExcelImport(this, TExcelImport::Kind::Supplier))
        Query(0);
}

#include "moc_TfrmSupplier.cpp"
