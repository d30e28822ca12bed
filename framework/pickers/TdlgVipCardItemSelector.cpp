/*
 * Shows one VIP card's header and its items in a read-only grid, where a double click flips an
 * item's XZ mark; on OK the marked items become ResultText. SelectVipCardItems must be called
 * first: it stores the card id, fills the header labels from one query and then has loadItems
 * reopen cdsItems through a provider owned by this dialog. m_loaded records that a load succeeded.
 * Only after that does the show-erased box reload, and before it btnOKClick returns an empty
 * result. Each marked item is checked against the server's date, and a single refusal blocks the
 * whole OK.
 */
#include "TdlgVipCardItemSelector.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "PickerQueries.h"
#include "PickerResult.h"
#include "Provider.h"
#include "VipCardItemRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The columns copied, in this order, into ResultText for each chosen row.
const QStringList kResultColumns = {"XZ",           "CompID",           "CardItemID",         "CardID",
                                    "ServiceID",    "ServiceName",      "ConsumeType",        "InitCount",
                                    "ConsumeCount", "HaveConsumeCount", "RemainConsumeCount", "BeginDate",
                                    "EndDate",      "IsErase",          "IsComplete",         "CompleteDate",
                                    "Memo",         "Creator",          "CreateTime",         "Updater",
                                    "UpdateTime"};

// Reads one column of q's current row as text.
QString text(db::Query& q, const char* column) {
    return q.value(QLatin1String(column)).toString();
}

} // namespace

TdlgVipCardItemSelector::TdlgVipCardItemSelector(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgVipCardItemSelector"));
    resize(900, 520);
    lblCaption->setText(QStringLiteral("消费卡项目选择器"));
    setWindowTitle(lblCaption->text());

    cdsItems = new db::ClientDataSet(this);
    cdsItems->setObjectName(QStringLiteral("cdsItems"));
    // The provider has no Qt parent, so the destructor deletes it.
    m_provider = new db::Provider(GetConnection(), QStringLiteral("prvItems"));
    cdsItems->setProvider(m_provider);
    m_source = new db::DataSource(this, cdsItems);

    auto* header = new QGridLayout;
    // Adds a caption label at (row, col) and a value label at (row, col + 1), and hands the value
    // label back through the reference.
    auto addPair = [&](int row, int col, const QString& caption, QLabel*& value, const char* name) {
        header->addWidget(new QLabel(caption, pnlClient), row, col);
        value = new QLabel(pnlClient);
        value->setObjectName(QLatin1String(name));
        header->addWidget(value, row, col + 1);
    };
    imgArrow = new QLabel(pnlClient);
    imgArrow->setObjectName(QStringLiteral("imgArrow"));
    LoadSkinImage(imgArrow, QStringLiteral("arrow_red_right"));
    // The arrow spans both header rows in column 0, so the pairs start at column 1 and take
    // columns 1-2, 3-4 and 5-6.
    header->addWidget(imgArrow, 0, 0, 2, 1);
    addPair(0, 1, QStringLiteral("消费卡号："), lblCardNumber, "lblCardNumber");
    addPair(0, 3, QStringLiteral("卡类型："), lblCardType, "lblCardType");
    addPair(0, 5, QStringLiteral("车牌号："), lblVehicleNumber, "lblVehicleNumber");
    addPair(1, 1, QStringLiteral("客户："), lblClientName, "lblClientName");
    addPair(1, 3, QStringLiteral("卡名："), lblCardName, "lblCardName");
    addPair(1, 5, QStringLiteral("消费："), lblConsume, "lblConsume");

    chkShowErased = new QCheckBox(QStringLiteral("显示已失效项目"), pnlClient);
    chkShowErased->setObjectName(QStringLiteral("chkShowErased"));
    grdItems = new grid::DBGrid(pnlClient);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setDataSource(m_source);
    grdItems->setReadOnly(true);
    grdItems->setRowSelect(true);
    const QList<QPair<const char*, const char*>> columns = {{"XZ", "选中"},
                                                            {"ServiceID", "项目编码"},
                                                            {"ServiceName", "项目名称"},
                                                            {"ConsumeType", "类型"},
                                                            {"ConsumeCount", "允许消费次数"},
                                                            {"HaveConsumeCount", "已消费次数"},
                                                            {"RemainConsumeCount", "剩余次数"},
                                                            {"BeginDate", "开始日期"},
                                                            {"EndDate", "失效日期"},
                                                            {"IsErase", "失效"},
                                                            {"Memo", "备注"}};
    for (const auto& c : columns)
        grdItems->columns()->add(QString::fromUtf8(c.first), QString::fromUtf8(c.second), 90);
    // XZ is drawn as check boxes; the double click writes 'Y' or 'N' into it.
    grdItems->columns()->find(QStringLiteral("XZ"))->setCheckBoxes(true);

    auto* hint = new QLabel(QStringLiteral("提示：双击表格中记录，可选中或取消选中项目。"), pnlClient);
    hint->setObjectName(QStringLiteral("lblHint"));
    btnOK = new QPushButton(QStringLiteral("确定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(8, 8, 8, 8);
    body->addLayout(header);
    body->addWidget(chkShowErased);
    body->addWidget(grdItems, 1);
    body->addLayout(buttons);

    connect(chkShowErased, &QCheckBox::toggled, this, [this] {
        // Guarded by m_loaded so that toggling before a card is loaded does not run a query with
        // card id 0.
        if (m_loaded)
            loadItems();
    });
    connect(grdItems, &grid::DBGrid::cellDoubleClicked, this, [this] { grdItemsDblClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TdlgVipCardItemSelector::~TdlgVipCardItemSelector() {
    delete m_provider;
}

void TdlgVipCardItemSelector::SelectVipCardItems(qint64 cardId) {
    db::Connection* conn = GetConnection();
    // Without a connection, neither the card id nor the labels change.
    if (!conn)
        return;
    m_cardId = cardId;
    TPickerFilter f;
    f.CompID = GetCompID();
    f.CardID = cardId;
    const TPickerQuery hq = VipCardHeaderQuery(f);
    db::Query q(*conn, hq.Sql);
    q.bindAll(hq.Params);
    q.exec();
    // If the card row is missing, the labels keep their previous text and the items are still
    // loaded.
    if (q.next()) {
        lblCardNumber->setText(text(q, "CardNumber"));
        lblCardType->setText(text(q, "CardType"));
        lblVehicleNumber->setText(text(q, "VehicleNumber"));
        lblClientName->setText(text(q, "ClientName"));
        lblCardName->setText(text(q, "CardName"));
        // An end date that does not convert becomes a null QDate for the consumption text.
        const QVariant end = db::Field::convert(db::FieldType::DateTime, q.value(QStringLiteral("EndDate")));
        lblConsume->setText(VipCardConsumeText(text(q, "CardType"),
                                               q.value(QStringLiteral("ConsumeCount")).toDouble(),
                                               q.value(QStringLiteral("RemainTotalSum")).toDouble(),
                                               end.isValid() ? end.toDateTime().date() : QDate()));
    }
    loadItems();
}

void TdlgVipCardItemSelector::loadItems() {
    TPickerFilter f;
    f.CompID = GetCompID();
    f.CardID = m_cardId;
    f.ShowErased = chkShowErased->isChecked();
    const TPickerQuery q = VipCardItemPickerQuery(f);
    try {
        // The connection is set again on each load, and close followed by open makes the data set
        // run the new SQL with the new parameters.
        m_provider->setConnection(GetConnection());
        db::Query& query = m_provider->query();
        query.setSql(q.Sql);
        query.bindAll(q.Params);
        cdsItems->close();
        cdsItems->open();
        // Set only after open succeeds; on an exception the warning is shown and m_loaded keeps
        // its earlier value.
        m_loaded = true;
    } catch (const std::exception& e) {
        ShowWarningBox(QString::fromUtf8(e.what()));
    }
}

void TdlgVipCardItemSelector::grdItemsDblClick() {
    // There is nothing to toggle when no items are loaded or the list is empty.
    if (!cdsItems->active() || cdsItems->isEmpty())
        return;
    // Only 'Y' counts as marked, so any other value, such as 'N' or empty, flips to 'Y'.
    const bool marked = cdsItems->value(QStringLiteral("XZ")).toString() == QLatin1String("Y");
    cdsItems->edit();
    cdsItems->setValue(QStringLiteral("XZ"), marked ? QStringLiteral("N") : QStringLiteral("Y"));
    cdsItems->post();
}

void TdlgVipCardItemSelector::btnOKClick() {
    // Before a successful load, OK closes with an empty result instead of reporting an error.
    if (!m_loaded || !cdsItems->active()) {
        ResultText.clear();
        accept();
        return;
    }
    // Item dates are checked against the server's date, not the local clock.
    const QDate today = GetServerToday();
    const int xz = cdsItems->fieldIndex(QStringLiteral("XZ"));
    QList<int> chosen;
    for (int row = 0; row < cdsItems->recordCount(); ++row) {
        // Only an exact 'N' skips a row; every other value counts as chosen.
        if (cdsItems->valueAt(row, xz).toString() == QLatin1String("N"))
            continue;
        // Reads a named column of the row being looped over.
        auto at = [&](const char* column) {
            return cdsItems->valueAt(row, cdsItems->fieldIndex(QLatin1String(column)));
        };
        const QVariant end = db::Field::convert(db::FieldType::DateTime, at("EndDate"));
        const QString refusal = VipCardItemRefusal(
            at("ServiceName").toString(), at("ConsumeType").toString(), at("RemainConsumeCount").toDouble(),
            end.isValid() ? end.toDateTime().date() : QDate(), at("IsErase").toString(), today);
        // The first refusal stops the loop and shows its text; the dialog stays open and
        // ResultText keeps its old value.
        if (!refusal.isEmpty()) {
            ShowInfoBox(refusal);
            return;
        }
        chosen << row;
    }
    // For example, with rows 0 and 2 marked, chosen is {0, 2} and only those two rows are written.
    ResultText = PickerResultText(*cdsItems, kResultColumns, chosen);
    accept();
}

void TdlgVipCardItemSelector::reject() {
    // Cleared so that a caller reading ResultText after a cancel gets an empty string.
    ResultText.clear();
    TfrmBaseDialog::reject();
}

#include "moc_TdlgVipCardItemSelector.cpp"
