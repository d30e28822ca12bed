/*
 * Lists service lines a requisition can be made for and lets the user pick one. The constructor
 * chains a ClientDataSet to a Provider and a DataSource that feed a read-only grid, and builds the
 * filter bar above the grid. Nothing is fetched until the query button, F5 or Enter in the search
 * edit calls btnQuery2Click. That handler rebuilds the provider's SQL from the period, the
 * requisitioned switch and the search text, then reopens Lines. OK and a grid double click both go
 * through btnOKClick, which accepts only while Lines has a row, so the caller can read the current
 * row of Lines afterwards.
 */
#include "TdlgSettleServiceSelect.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSource.h"
#include "MessageBoxes.h"
#include "Provider.h"
#include "RequisitionPostings.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgSettleServiceSelect::TdlgSettleServiceSelect(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgSettleServiceSelect"));
    setWindowTitle(QStringLiteral("结算单项目选择"));
    lblCaption->setText(QStringLiteral("结算单项目选择"));
    resize(960, 560);

    // Lines reads through m_provider, and the grid reads Lines through m_source. The destructor
    // deletes the provider only after Lines is closed.
    Lines = new db::ClientDataSet(this);
    m_provider = new db::Provider(GetConnection(), QStringLiteral("prvLines"));
    Lines->setProvider(m_provider);
    m_source = new db::DataSource(this, Lines);

    auto* body = new QVBoxLayout(pnlClient);
    auto* bar = new QHBoxLayout;
    chkShowRequisitioned = new QCheckBox(QStringLiteral("显示已领料项目"), pnlClient);
    chkShowRequisitioned->setObjectName(QStringLiteral("chkShowRequisitioned"));
    bar->addWidget(chkShowRequisitioned);
    bar->addWidget(new QLabel(QStringLiteral("日期："), pnlClient));
    cbxOrderDate = new TPeriodBox(pnlClient);
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    bar->addWidget(cbxOrderDate);
    edtCondition = new TSearchEdit(pnlClient);
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    edtCondition->SetPrompt(QStringLiteral("请输入结算单号、卡号、车牌号、客户名称或手机号"));
    edtCondition->setMinimumWidth(300);
    bar->addWidget(edtCondition, 1);
    btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlClient);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    // The shortcut belongs to the button, so F5 triggers the same click handler as the mouse.
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    bar->addWidget(btnQuery2);
    body->addLayout(bar);

    grdDetail = new grid::DBGrid(pnlClient);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setDataSource(m_source);
    grdDetail->setReadOnly(true);
    grdDetail->setRowSelect(true);
    // Each pair is a field name and its heading. Field names are converted as Latin-1 and titles
    // as UTF-8 in the loop below, and every column starts 100 wide.
    const std::pair<const char*, const char*> columns[] = {
        {"BillNumber", "单据编号"},  {"BillDate", "结算日期"},      {"ServiceID", "项目编码"},
        {"ServiceName", "项目名称"}, {"IsRequisitioned", "已领料"}, {"VehicleNumber", "车牌号"},
        {"ClientName", "客户名称"},  {"MobilePhone", "手机号码"},   {"OrderSource", "单据来源"}};
    for (const auto& [field, title] : columns)
        grdDetail->columns()->add(QString::fromLatin1(field), QString::fromUtf8(title), 100);
    // The find result is used without a check; it only holds because IsRequisitioned is one of the
    // fields just added.
    grdDetail->columns()->find(QStringLiteral("IsRequisitioned"))->setCheckBoxes(true);
    body->addWidget(grdDetail, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    body->addLayout(buttons);

    connect(btnQuery2, &QPushButton::clicked, this, &TdlgSettleServiceSelect::btnQuery2Click);
    // Enter in the search edit runs the same query as the button, so typing a plate and pressing
    // Enter is enough.
    connect(edtCondition, &QLineEdit::returnPressed, this, &TdlgSettleServiceSelect::btnQuery2Click);
    connect(btnOK, &QPushButton::clicked, this, &TdlgSettleServiceSelect::btnOKClick);
    // A double click goes through the same row check as OK, so double-clicking an empty grid does
    // nothing.
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this, &TdlgSettleServiceSelect::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Today at first; the result stays empty until 查找(F5).
    cbxOrderDate->SetPreset(QStringLiteral("今天"));
}

TdlgSettleServiceSelect::~TdlgSettleServiceSelect() {
    // Lines is closed first so it no longer reads through the provider that is deleted next.
    Lines->close();
    delete m_provider;
}

// Each query replaces the whole result. Without a connection the handler returns at once and any
// earlier rows stay shown.
void TdlgSettleServiceSelect::btnQuery2Click() {
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    TRequisitionSourceFilter f;
    f.From = cbxOrderDate->From();
    f.To = cbxOrderDate->To();
    f.ShowRequisitioned = chkShowRequisitioned->isChecked();
    f.Text = edtCondition->SearchText();
    // The SQL and its parameter map come from the connection's dialect, the logged-in company and
    // the filter. For example, ticking the switch sets ShowRequisitioned, which lets
    // already-requisitioned lines into the result.
    const TBoundSql q = RequisitionSourceLinesSql(conn->dialect(), GetCompID(), f);
    try {
        // The provider is bound to the connection just read before its SQL and parameters are
        // replaced.
        m_provider->setConnection(conn);
        m_provider->query().setSql(q.Sql);
        m_provider->query().bindAll(q.Params);
        // Closing before opening makes the dataset fetch again with the new SQL, even when it was
        // already open.
        Lines->close();
        Lines->open();
    } catch (const std::exception& e) {
        // Any std::exception from binding or fetching is shown in a warning box instead of leaving
        // the click handler.
        ShowWarningBox(QString::fromUtf8(e.what()));
    }
}

// A query that was never run or came back empty keeps the dialog open, so after accept the current
// row of Lines is a real line.
void TdlgSettleServiceSelect::btnOKClick() {
    if (Lines->active() && !Lines->isEmpty())
        accept();
}

#include "moc_TdlgSettleServiceSelect.cpp"
