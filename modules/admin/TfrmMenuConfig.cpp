/*
 * Builds the menu configuration window: a fixed-width tree on the left and a grid of captions and
 * line edits on the right, added to the toolbar form's main layout. No data is loaded and none of
 * the edits is bound, so the form is layout only. showEvent centres it on the shell window.
 */
#include "TfrmMenuConfig.h"

#include "AssemblyUtils.h"
#include "ModuleUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TfrmMenuConfig::TfrmMenuConfig(QWidget* owner) : TfrmBaseToolbar(owner) {
    setObjectName(QStringLiteral("frmMenuConfig"));
    setWindowTitle(QStringLiteral("菜单配置工具"));
    // A window of its own with the system menu and the minimise box only.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(760, 480);
    if (btnQuery)
        btnQuery->setText(QStringLiteral("重新载入"));

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    tvMenu = new QTreeWidget(body);
    tvMenu->setObjectName(QStringLiteral("tvMenu"));
    tvMenu->setHeaderHidden(true);
    tvMenu->setFixedWidth(240);
    row->addWidget(tvMenu);
    auto* fields = new QGridLayout;
    // Eight captioned edits follow; only the one for the parent menu name is read-only.
    const char* captions[] = {"菜单编号：",     "菜单名称：",     "自定义名称：", "类型：",
                              "上级菜单编号：", "上级菜单名称：", "所属部件：",   "参数："};
    int line = 0;
    for (const char* caption : captions) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), body), line, 0);
        auto* edit = new QLineEdit(body);
        edit->setReadOnly(QString::fromUtf8(caption) == QStringLiteral("上级菜单名称："));
        fields->addWidget(edit, line++, 1);
    }
    // Below them come the disabled checkbox and then three edits, of which only the disabled time
    // is editable.
    fields->addWidget(new QCheckBox(QStringLiteral("停用"), body), line++, 1);
    for (const char* caption : {"停用时间：", "修改人：", "修改时间："}) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), body), line, 0);
        auto* edit = new QLineEdit(body);
        edit->setReadOnly(QString::fromUtf8(caption) != QStringLiteral("停用时间："));
        fields->addWidget(edit, line++, 1);
    }
    // A stretch row below the last line keeps the rows packed at the top.
    fields->setRowStretch(line, 1);
    row->addLayout(fields, 1);
    MainLayout->addWidget(body, 1);
}

// Centres the form on every show, not only the first, and only while it is a top-level window;
// when docked it stays where its parent puts it.
void TfrmMenuConfig::showEvent(QShowEvent* event) {
    TfrmBaseToolbar::showEvent(event);
    // In the middle of the main window.
    if (QWidget* main = GetShellWindow(); main && isWindow())
        move(main->geometry().center() - rect().center());
}

#include "moc_TfrmMenuConfig.cpp"
