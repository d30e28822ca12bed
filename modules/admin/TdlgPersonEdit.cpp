/*
 * Builds the compact user card on the base card editor. The constructor hides the header and print
 * parts and reserves room for the stamp. After the base's own setup, Initialise lays out edits,
 * lists and a memo bound to the data module's dsData in a grid, then fills the shop and post
 * lists. The shop and post labels work as links only while editing: ApplyRights styles them, and
 * the event filter opens the new-shop dialog or the post dictionary function, then refills both
 * lists. The manager stamp is refreshed whenever rights are applied or the data state changes.
 */
#include "TdlgPersonEdit.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "ModuleUtils.h"
#include "TNavDataLink.h"
#include "TdlgDept_Edit.h"
#include "TdmlBaseDataModule.h"
#include "TdmlDept_D.h"

#include <QEvent>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

TdlgPersonEdit::TdlgPersonEdit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("dlgPersonEdit"));
    setWindowTitle(QStringLiteral("用户"));
    lblModuleCaption->setText(QStringLiteral("用户"));
    pnlHeader->hide();
    // Either print part may be null; each is hidden only when present.
    if (btnPrint)
        btnPrint->hide();
    if (pnlBtnPrint)
        pnlBtnPrint->hide();
    resize(562, 384);
    // A manager's card shows the "管理员" stamp; the fields keep left of it.
    ReserveStampRoom();
}

void TdlgPersonEdit::Initialise() {
    TfrmBaseCardEdit::Initialise();
    // cboDept is set below, so a later call returns before building the fields twice. Without a
    // data module nothing can be bound and nothing is built.
    if (cboDept || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the caption right-aligned in column 0 of the current row without moving on. The caller
    // that adds the field advances row.
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, pnlContent);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        return l;
    };
    // Each bound edit is named edt plus its field, so PERSON_ID gives edtPERSON_ID. It takes
    // column 1 of the row, then row moves on.
    auto edit = [&](const char* field, const QString& caption) {
        label(caption);
        auto* e = new dbctrls::DBEdit(pnlContent);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QLatin1String(field));
        grid->addWidget(e, row++, 1);
        return e;
    };
    edit("PERSON_ID", QStringLiteral("工号(*)："));
    edit("PERSON_NAME", QStringLiteral("姓名(*)："));
    edit("PERSON_ZJM", QStringLiteral("助记码："));
    lblDept = label(QStringLiteral("所在门店(*)："));
    auto* dept = new dbctrls::DBComboBox(pnlContent);
    dept->setObjectName(QStringLiteral("cboDept"));
    dept->bind(source, QStringLiteral("PERSON_RZBM"));
    grid->addWidget(dept, row++, 1);
    cboDept = dept;
    lblPost = label(QStringLiteral("岗位："));
    auto* post = new dbctrls::DBComboBox(pnlContent);
    post->setObjectName(QStringLiteral("cboPost"));
    // The post list takes typed text, so a post not yet in the dictionary can be entered; the shop
    // list does not.
    post->setEditable(true);
    post->bind(source, QStringLiteral("PERSON_RZGW"));
    grid->addWidget(post, row++, 1);
    cboPost = post;
    edit("PERSON_PHONE", QStringLiteral("手机："));
    label(QStringLiteral("备注："));
    auto* memo = new dbctrls::DBMemo(pnlContent);
    memo->setObjectName(QStringLiteral("memPERSON_MEMO"));
    memo->setFixedHeight(60);
    memo->bind(source, QStringLiteral("PERSON_MEMO"));
    grid->addWidget(memo, row++, 1);
    grid->setColumnStretch(1, 1);
    // Placed below whatever the base already put in ContentLayout, spanning every column.
    ContentLayout->addLayout(grid, ContentLayout->rowCount(), 0, 1, -1);
    // The filter is what makes these labels act as links; it reacts only while editing.
    for (QLabel* link : {lblDept, lblPost})
        link->installEventFilter(this);
    FillLists();
}

// Fills the shop list with the company's departments and the post list with dictionary sort
// 员工-任职岗位. It runs again after each link click so that entries just added appear. Without a
// connection both lists keep their current entries.
void TdlgPersonEdit::FillLists() {
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    FillDeptDBCombo(cboDept, *conn, GetCompID());
    FillDictDBCombo(cboPost, *conn, GetCompID(), QStringLiteral("员工-任职岗位"), false);
}

void TdlgPersonEdit::ApplyRights() {
    TfrmBaseCardEdit::ApplyRights();
    // Links are live in every mode except emBrowse.
    const bool editing = EditMode != emBrowse;
    for (QLabel* link : {lblDept, lblPost})
        if (link)
            SetLabelAsLink(link, editing);
    UpdateStamp();
}

void TdlgPersonEdit::DataStateChanged() {
    TfrmBaseCardEdit::DataStateChanged();
    UpdateStamp();
}

void TdlgPersonEdit::UpdateStamp() {
    // Through the navigation link: it lets go of the data set as soon as the data module that owns
    // it starts to go, and the window is told of that too.
    db::ClientDataSet* ds = NavLink ? NavLink->DataSet() : nullptr;
    // The stamp shows only for an open, non-empty data set whose PERSON_ISMANAGER trims to "Y".
    // For example, " Y " counts, but "y" or an empty field does not.
    const bool manager =
        ds && ds->active() && !ds->isEmpty() &&
        ds->value(QStringLiteral("PERSON_ISMANAGER")).toString().trimmed() == QLatin1String("Y");
    if (manager)
        ShowStamp(QStringLiteral("管理员"));
    else
        HideStamp();
}

bool TdlgPersonEdit::eventFilter(QObject* watched, QEvent* event) {
    // Outside edit mode every event falls through to the base, so the labels neither highlight nor
    // open anything.
    if ((watched == lblDept || watched == lblPost) && EditMode != emBrowse) {
        auto* label = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter) {
            // Blue on hover and black on leave mimic a link.
            label->setStyleSheet(QStringLiteral("color: blue;"));
        } else if (event->type() == QEvent::Leave) {
            label->setStyleSheet(QStringLiteral("color: black;"));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (watched == lblDept) {
                ShowNewDeptDialog();
            } else {
                // The dictionary window is opened with captions and the 员工-任职岗位 sort so it edits
                // the same list that FillLists reads.
                QJsonObject params{{QStringLiteral("ModuleCaption"), QStringLiteral("任职岗位维护")},
                                   {QStringLiteral("DictSort"), QStringLiteral("员工-任职岗位")},
                                   {QStringLiteral("DictContentCaption"), QStringLiteral("岗位名称")},
                                   {QStringLiteral("DictValueCaption"), QStringLiteral("岗位值")}};
                OpenFunctionWithRight(
                    30002, QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)));
            }
            // Both lists are refilled after either link so a shop or post just added can be
            // picked. The release is consumed.
            FillLists();
            return true;
        }
    }
    return TfrmBaseCardEdit::eventFilter(watched, event);
}

#include "moc_TdlgPersonEdit.cpp"
