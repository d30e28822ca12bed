/*
 * Card-edit dialog for one bulletin record. The constructor sets the captions and the size.
 * Initialise builds, once, a grid of data-aware editors bound to the data module's dsData inside
 * the base form's content panel. ApplyRights then makes the number and registrar fields read-only,
 * finding them by the names Initialise gave them. An event filter on the category combo box
 * refills its list from the data module each time the box is pressed.
 */
#include "TdlgBULLETINInfo.h"

#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "TdmlBULLETIN_D.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

TdlgBULLETINInfo::TdlgBULLETINInfo(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("dlgBULLETINInfo"));
    setWindowTitle(QStringLiteral("内部公告"));
    lblModuleCaption->setText(QStringLiteral("内部公告"));
    pnlHeader->hide();
    resize(620, 480);
}

void TdlgBULLETINInfo::Initialise() {
    TfrmBaseCardEdit::Initialise();
    // Returning when cboCategory is already set keeps a second call from building the grid twice.
    // Without a data module there is nothing to bind, and no fields are built.
    if (cboCategory || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    auto* grid = new QGridLayout;
    auto label = [&](const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, pnlContent), row, column, Qt::AlignRight);
    };
    // Each editor is named "edt" plus its field, such as edtBULLETIN_BH, which is the name
    // ApplyRights searches for.
    auto edit = [&](const char* field, const QString& caption, int row, int column, int span = 1) {
        label(caption, row, column);
        auto* e = new dbctrls::DBEdit(pnlContent);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QLatin1String(field));
        grid->addWidget(e, row, column + 1, 1, span);
        return e;
    };
    auto date = [&](const char* field, const QString& caption, int row, int column) {
        label(caption, row, column);
        auto* e = new dbctrls::DBDateEdit(pnlContent);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QLatin1String(field));
        grid->addWidget(e, row, column + 1);
    };
    // Each row holds two caption/editor pairs, in columns 0-1 and 2-3; a span of 3 lets an editor
    // run from column 1 to column 3.
    edit("BULLETIN_BH", QStringLiteral("公告编号："), 0, 0);
    date("BULLETIN_GGRQ", QStringLiteral("公告日期："), 0, 2);
    label(QStringLiteral("公告分类："), 1, 0);
    auto* category = new dbctrls::DBComboBox(pnlContent);
    category->setObjectName(QStringLiteral("cboBULLETIN_LX"));
    category->setEditable(true);
    category->bind(source, QStringLiteral("BULLETIN_LX"));
    // This dialog sees the combo box's events before the box does; see eventFilter.
    category->installEventFilter(this);
    grid->addWidget(category, 1, 1);
    cboCategory = category;
    edit("BULLETIN_GGR", QStringLiteral("发布人："), 1, 2);
    date("BULLETIN_SXRQ", QStringLiteral("失效日期："), 2, 0);
    edit("BULLETIN_JSR", QStringLiteral("公告对象："), 3, 0, 3);
    edit("BULLETIN_ZT", QStringLiteral("公告主题："), 4, 0, 3);
    label(QStringLiteral("备注："), 5, 0);
    auto* memo = new dbctrls::DBMemo(pnlContent);
    memo->setObjectName(QStringLiteral("memBULLETIN_NR"));
    memo->bind(source, QStringLiteral("BULLETIN_NR"));
    grid->addWidget(memo, 5, 1, 1, 3);
    edit("BULLETIN_WHR", QStringLiteral("登记人："), 6, 0);
    edit("BULLETIN_WHSJ", QStringLiteral("登记时间："), 6, 2);
    // Only the memo row grows when the dialog is enlarged.
    grid->setRowStretch(5, 1);
    // The grid is added below any rows the base form has already placed, spanning all columns.
    ContentLayout->addLayout(grid, ContentLayout->rowCount(), 0, 1, -1);
}

void TdlgBULLETINInfo::ApplyRights() {
    TfrmBaseCardEdit::ApplyRights();
    // An editor that is not found, as when Initialise returned early, is skipped.
    for (const char* name : {"edtBULLETIN_BH", "edtBULLETIN_WHR", "edtBULLETIN_WHSJ"})
        if (auto* e = findChild<dbctrls::DBEdit*>(QLatin1String(name)))
            e->setReadOnly(true);
}

bool TdlgBULLETINInfo::eventFilter(QObject* watched, QEvent* event) {
    // The category list is filled again each time it drops down.
    if (watched == cboCategory && event->type() == QEvent::MouseButtonPress) {
        // The list is refilled only when DataModule is a TdmlBULLETIN_D.
        if (auto* dml = qobject_cast<TdmlBULLETIN_D*>(DataModule)) {
            const QString current = cboCategory->currentText();
            // Signals are held while clear and addItems run, so the bound field does not see the
            // list change; the typed text is then put back.
            const QSignalBlocker quiet(cboCategory);
            cboCategory->clear();
            cboCategory->addItems(dml->Categories());
            cboCategory->setEditText(current);
        }
    }
    // The event is always passed on, so the press still opens the list.
    return TfrmBaseCardEdit::eventFilter(watched, event);
}

#include "moc_TdlgBULLETINInfo.cpp"
