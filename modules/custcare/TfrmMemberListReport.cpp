/*
 * Shared base of the member list reports. It creates a TdmlMemberList_D as the report module, adds
 * an options panel and, when asked, a card record panel laid over the grid. Subclasses use the
 * helpers to add radio groups, a days box or the expiry horizon, and build their statements from
 * BaseOptions. Clicking a row's ClientName toggles the record panel for that card, and the
 * "BillRecode" command reloads it. On resize the panel is placed again over the right side of the
 * grid.
 */
#include "TfrmMemberListReport.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DateBox.h"
#include "IModuleForm.h"
#include "NumberBox.h"
#include "TCardRecordPanel.h"
#include "TdmlMemberList_D.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

TfrmMemberListReport::TfrmMemberListReport(QWidget* owner, bool recordPanel)
    : TfrmBaseReport(new TdmlMemberList_D, owner) {
    // List is the module given to the base above, seen as its own type.
    List = static_cast<TdmlMemberList_D*>(Report);
    List->OwnerForm = this;
    List->MessageForm = this;
    AddOptionsPanel();
    if (recordPanel) {
        pnlBillRecode = new TCardRecordPanel(pnlEdit);
        connect(pnlBillRecode, &TCardRecordPanel::closeClicked, this, [this] { btnCloseClick(); });
    }
}

// Horizon and Until are filled only when AddExpiryHorizon created chkEndDate; other reports keep
// the MemberListOptions defaults.
MemberListOptions TfrmMemberListReport::BaseOptions(int mode) const {
    MemberListOptions o;
    o.CompID = GetCompID();
    o.Today = GetServerDate();
    o.Filter = CurrentFilter(mode);
    if (chkEndDate) {
        o.Horizon = Horizon();
        o.Until = datEndDate->acceptedDate();
    }
    return o;
}

void TfrmMemberListReport::AddMemberColumns(const QString& phoneTitle) {
    AddColumn(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    AddColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 100)
        ->setFooter({grid::FooterKind::Count, {}});
    AddColumn(QStringLiteral("MobilePhone"), phoneTitle, 100);
}

QButtonGroup* TfrmMemberListReport::AddOptionRadios(const QStringList& texts, int checked,
                                                    const QString& prefix,
                                                    const std::function<void()>& onClick) {
    // Each radio's id is its position in texts; a checked index with no button leaves none
    // checked, because button returns null.
    auto* group = new QButtonGroup(pnlCXTJ);
    for (int id = 0; id < texts.size(); ++id) {
        auto* radio = new QRadioButton(texts[id], pnlCXTJ);
        radio->setObjectName(prefix + QString::number(id));
        group->addButton(radio, id);
        OptionsLayout->addWidget(radio);
    }
    if (QAbstractButton* b = group->button(checked))
        b->setChecked(true);
    // The clicked id is ignored; onClick runs inside Guarded.
    connect(group, &QButtonGroup::idClicked, this, [this, onClick](int) { Guarded(onClick); });
    return group;
}

dbctrls::NumberBox* TfrmMemberListReport::AddDaysBox(const QString& before, const QString& after, int value,
                                                     QLabel** beforeLabel, QLabel** afterLabel) {
    auto* head = new QLabel(before, pnlCXTJ);
    OptionsLayout->addWidget(head);
    auto* box = new dbctrls::NumberBox(pnlCXTJ);
    box->setDecimals(0);
    box->setObjectName(QStringLiteral("edtTS"));
    // Whole days from 0 to 36500.
    box->setRange(0, 36500);
    box->setGroupSeparatorShown(true);
    box->setValue(value);
    OptionsLayout->addWidget(box);
    auto* tail = new QLabel(after, pnlCXTJ);
    OptionsLayout->addWidget(tail);
    // The caller may ask for the two labels, as the member-loss report does to reword them.
    if (beforeLabel)
        *beforeLabel = head;
    if (afterLabel)
        *afterLabel = tail;
    return box;
}

void TfrmMemberListReport::AddExpiryHorizon() {
    chkEndDate = AddOptionRadios({QStringLiteral("已过期"), QStringLiteral("未来三天过期"),
                                  QStringLiteral("未来一周过期"), QStringLiteral("未来一个月过期"),
                                  QStringLiteral("自定义过期时间")},
                                 0, QStringLiteral("chkEndDate"), [this] { chkEndDateClick(); });
    datEndDate = new dbctrls::DateBox(pnlCXTJ);
    datEndDate->setObjectName(QStringLiteral("datEndDate"));
    OptionsLayout->addWidget(datEndDate);
}

// checkedId is -1 when no radio is checked; qMax turns that into 0, the first horizon. Enum values
// serve as radio ids in the order of the radio texts.
ExpiryHorizon TfrmMemberListReport::Horizon() const {
    return static_cast<ExpiryHorizon>(qMax(0, chkEndDate->checkedId()));
}

// Needs AddExpiryHorizon to have run. The date box is editable only for Custom, and it is reset to
// ExpiryHorizonDate of the server date every time.
void TfrmMemberListReport::SetHorizon(ExpiryHorizon horizon) {
    chkEndDate->button(int(horizon))->setChecked(true);
    datEndDate->setReadOnly(horizon != ExpiryHorizon::Custom);
    datEndDate->setDate(ExpiryHorizonDate(horizon, GetServerDate()));
}

// A radio click resets the date for the new horizon and reruns the query at once.
void TfrmMemberListReport::chkEndDateClick() {
    SetHorizon(Horizon());
    btnQuery2Click();
}

void TfrmMemberListReport::ShowMessage(quint8 kind, const QString& text) {
    TfrmBaseReport::ShowMessage(kind, text);
    // Only reloads when the panel exists and is visible, and a connection is available.
    if (kind == nkCommand && text == QLatin1String("BillRecode") && pnlBillRecode &&
        pnlBillRecode->isVisible() && GetConnection())
        Guarded([this] { pnlBillRecode->Load(*GetConnection(), GetCompID(), *Report->qryClientData); });
}

// Toggles for the clicked card: a visible panel on the same card hides it, a hidden panel is
// cleared, placed and shown, and a visible panel on another card stays open. Example: click A
// shows A, click B loads B, click B again hides it.
void TfrmMemberListReport::grdEditCellClick(int row, const QString& field) {
    if (!pnlBillRecode || field.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) != 0 ||
        !MoveToRow(row) || !GetConnection())
        return;
    const QString card = Report->qryClientData->value(QStringLiteral("CardNumber")).toString();
    if (pnlBillRecode->isVisible() && card == LastToggledCard) {
        pnlBillRecode->hide();
    } else if (!pnlBillRecode->isVisible()) {
        // The first page chosen depends on whether parameter 20001 is "商品为主".
        pnlBillRecode->ShowFirstPage(GetParam(QStringLiteral("20001")) == QStringLiteral("商品为主"));
        pnlBillRecode->Clear();
        PlaceRecordPanel();
        pnlBillRecode->show();
        pnlBillRecode->raise();
    }
    LastToggledCard = card;
    if (pnlBillRecode->isVisible())
        pnlBillRecode->Load(*GetConnection(), GetCompID(), *Report->qryClientData);
}

void TfrmMemberListReport::btnCloseClick() {
    if (pnlBillRecode)
        pnlBillRecode->hide();
}

void TfrmMemberListReport::PlaceRecordPanel() {
    const QRect g = grdEdit->geometry();
    // Width is the grid width minus 40, held between 200 and 420: 600 gives 420, 180 gives 200.
    const int width = qMin(420, qMax(200, g.width() - 40));
    // The panel's right edge sits 17 px left of the grid's right edge, over the grid's full
    // height.
    pnlBillRecode->setGeometry(g.right() - 17 - width, g.top(), width, g.height());
}

void TfrmMemberListReport::resizeEvent(QResizeEvent* event) {
    TfrmBaseReport::resizeEvent(event);
    // Only a visible panel is moved; a hidden one is placed again when next shown.
    if (pnlBillRecode && pnlBillRecode->isVisible())
        PlaceRecordPanel();
}

#include "moc_TfrmMemberListReport.cpp"
