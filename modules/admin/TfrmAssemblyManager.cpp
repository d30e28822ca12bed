/*
 * Grid form that lists the installed modules with the functions of the current one beside it, both
 * read-only, and installs new modules from files. The form only shows data and messages: the data
 * module loads both datasets and performs the installation, and btnNewClick passes the chosen file
 * to it, shows the returned text and requeries.
 */
#include "TfrmAssemblyManager.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "TdmlAssemblyManager_D.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

TfrmAssemblyManager::TfrmAssemblyManager(QWidget* owner) : TfrmBaseGrid(owner) {
    setObjectName(QStringLiteral("frmAssemblyManager"));
    setWindowTitle(QStringLiteral("部件管理"));
    dml = new TdmlAssemblyManager_D(this);
    SetDataModule(dml);
    SetConnection(GetConnection());

    // The checkbox is only added to the condition panel; nothing here reads its state.
    auto* showAll = new QCheckBox(QStringLiteral("始终显示所有模块"), pnlConditionBody);
    AddCondition(showAll);

    pgc->setTabText(pgc->indexOf(pagEdit), QStringLiteral("已安装部件"));
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("Assembly_Id"), QStringLiteral("部件号"), 90);
    columns->add(QStringLiteral("Assembly_MC"), QStringLiteral("部件名称"), 110);
    columns->add(QStringLiteral("Assembly_Version"), QStringLiteral("版本"), 50);
    columns->add(QStringLiteral("Assembly_Time"), QStringLiteral("部件时间"), 130);
    columns->add(QStringLiteral("Assembly_TY"), QStringLiteral("停用"), 40)->setCheckBoxes(true);
    columns->add(QStringLiteral("Assembly_TYSJ"), QStringLiteral("停用时间"), 130);
    columns->add(QStringLiteral("Assembly_Creator"), QStringLiteral("创建人"), 70);
    columns->add(QStringLiteral("Assembly_CreatTime"), QStringLiteral("创建时间"), 130);

    // The functions of the selected module, read-only, in a panel on the right.
    grdModule = new grid::DBGrid(this);
    grdModule->setObjectName(QStringLiteral("grdModule"));
    auto* moduleSource = new db::DataSource(this);
    moduleSource->setDataSet(dml->qryClientModule);
    grdModule->setDataSource(moduleSource);
    grdModule->setReadOnly(true);
    grid::DBGridColumns* moduleColumns = grdModule->columns();
    moduleColumns->clear();
    moduleColumns->add(QStringLiteral("MODULE_ID"), QStringLiteral("模块号"), 70);
    moduleColumns->add(QStringLiteral("MODULE_MC"), QStringLiteral("模块名称"), 120);
    moduleColumns->add(QStringLiteral("MODULE_PID"), QStringLiteral("父模块号"), 70);
    moduleColumns->add(QStringLiteral("MODULE_TYPE"), QStringLiteral("模块类型"), 60);
    // The module grid is placed only when grdEdit's parent has a layout: a splitter takes
    // grdEdit's place there and holds both grids, sharing extra width 3 to 2.
    if (QWidget* parent = grdEdit->parentWidget(); parent && parent->layout()) {
        auto* splitter = new QSplitter(parent);
        parent->layout()->replaceWidget(grdEdit, splitter);
        splitter->addWidget(grdEdit);
        splitter->addWidget(grdModule);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
    }

    // Defaults to the open-file dialog started in AssemblyFolder with a *.ass filter; an empty
    // result counts as cancelled.
    ChooseFile = [this] {
        return files::chooseOpenFile(this, AssemblyFolder(), QStringLiteral("部件文件(*.ass)"));
    };
    // Query loads the list only once the data module has a connection.
    Query(0);
}

QString TfrmAssemblyManager::AssemblyFolder() {
    return GetAppPath() + QStringLiteral("Assembly");
}

// Whatever rights the base applies, the Assembly grid stays read-only, so rows change only through
// installation.
void TfrmAssemblyManager::ApplyRights() {
    TfrmBaseGrid::ApplyRights();
    grdEdit->setReadOnly(true);
}

void TfrmAssemblyManager::Query(int) {
    if (dml && dml->Connection)
        dml->Query();
}

// Needs insert rights, and a cancelled dialog does nothing. After any attempt, whether it
// succeeded or not, the list is queried again so a new module appears at once.
void TfrmAssemblyManager::btnNewClick() {
    if (!CanInsert)
        return;
    const QString file = ChooseFile ? ChooseFile() : QString();
    if (file.isEmpty())
        return;
    const QString message = dml->InstallFile(file, AssemblyFolder());
    if (!message.isEmpty())
        ShowInfoBox(message);
    Query(1);
}

#include "moc_TfrmAssemblyManager.cpp"
