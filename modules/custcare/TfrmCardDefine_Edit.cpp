/*
 * Builds and runs the card-type editor: bound header fields laid out three caption/control pairs
 * to a row, the service items on the base detail grid, and the discounts on a second page with its
 * own grid. BuildControls does nothing until the data module is present, and it builds only once.
 * Both Initialise and ApplyRights call it first, so whichever runs first creates the controls.
 * Item and discount rows are filled from picker answers, given as JSON, through fillRows. The
 * pickers can be answered through AskPicker instead, and every fill or edit action is refused in
 * browse mode except FillAgioObjects.
 */
#include "TfrmCardDefine_Edit.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "TdlgServiceSelector.h"
#include "TdmlCardDefine_D.h"
#include "WorkshopUtils.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Puts each chosen record into the current row (edited when needed) and, when several were chosen,
// posts it and appends the next one.
void fillRows(db::ClientDataSet& ds, const QJsonArray& chosen,
              const std::function<void(db::ClientDataSet&, const QJsonObject&)>& write) {
    // With one record, the current row is only written and left unposted, so the user can keep
    // editing it. With several, each row is posted and a new one appended before the next. For
    // example, three records fill the current row plus two appended rows, all posted, with no
    // empty row after the last. An empty array changes nothing.
    for (int i = 0; i < chosen.size(); ++i) {
        // An appended row, or a row already in edit, is written as it stands; only a browsed row
        // is put into edit first.
        if (!ds.isEditing())
            ds.edit();
        write(ds, chosen[i].toObject());
        if (chosen.size() > 1) {
            ds.post();
            if (i + 1 < chosen.size())
                ds.append();
        }
    }
}

} // namespace

// The base row buttons are relabelled for service items, because the detail grid holds the card's
// items. No bound controls are made here: BuildControls makes them once Dml() finds the data
// module.
TfrmCardDefine_Edit::TfrmCardDefine_Edit(QWidget* owner) : TfrmBaseBDOEdit(owner) {
    setObjectName(QStringLiteral("frmCardDefine_Edit"));
    setWindowTitle(QStringLiteral("会员卡定义"));
    lblModuleCaption->setText(QStringLiteral("会员卡定义"));
    pnlHeader->hide();
    btnCopy->hide();
    btnNewRow->setText(QStringLiteral("添加项目"));
    btnDeleteRow->setText(QStringLiteral("删除项目"));
    resize(860, 620);
}

// Null when the base's DataModule is not a TdmlCardDefine_D; every caller checks for that.
TdmlCardDefine_D* TfrmCardDefine_Edit::Dml() const {
    return qobject_cast<TdmlCardDefine_D*>(DataModule);
}

// A set edtCardID marks the controls as already built. Without a data module the method returns at
// once, leaving the build to a later call.
void TfrmCardDefine_Edit::BuildControls() {
    TdmlCardDefine_D* dml = Dml();
    if (edtCardID || !dml)
        return;
    db::DataSource* source = dml->dsData;
    QGridLayout* grid = ContentLayout;
    int row = grid->rowCount();
    int column = 0;
    // Puts a caption in grid column 2·c and its control in 2·c+1, for c from 0 to 2; after the
    // third pair it starts a new row. CardID, CardName and the disabled box fill one row, and
    // CardType starts the next.
    auto put = [&](const QString& label, QWidget* control) {
        grid->addWidget(NewCardCaption(label, pnlContent), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        if (++column > 2) {
            column = 0;
            ++row;
        }
    };
    // Each value is both the shown text and the stored value, so the field stores the word itself.
    // BonusType also offers an empty first choice.
    auto combo = [&](const char* name, const char* field, const QStringList& values) {
        auto* c = new dbctrls::DBComboBox(pnlContent);
        c->setObjectName(QLatin1String(name));
        for (const QString& v : values)
            c->addValueItem(v, v);
        c->bind(source, QLatin1String(field));
        return c;
    };
    // The check box writes "Y" when ticked and "N" when not.
    auto flag = [&](const QString& text, const char* field) {
        auto* c = new dbctrls::DBCheckBox(text, pnlContent);
        c->setObjectName(QStringLiteral("chk") + QLatin1String(field));
        c->setProperty("valueChecked", QStringLiteral("Y"));
        c->setProperty("valueUnchecked", QStringLiteral("N"));
        c->bind(source, QLatin1String(field));
        return c;
    };
    edtCardID = NewCardEdit(pnlContent, source, "CardID");
    put(QStringLiteral("编码(*)："), edtCardID);
    edtCardName = NewCardEdit(pnlContent, source, "CardName");
    put(QStringLiteral("卡名称(*)："), edtCardName);
    put(QString(), NewDisabledCheckBox(pnlContent, source));
    cbxCardType = combo("cbxCardType", "CardType", {QStringLiteral("项目卡"), QStringLiteral("金额卡")});
    put(QStringLiteral("卡类型："), cbxCardType);
    put(QStringLiteral("办卡金额："), NewCardEdit(pnlContent, source, "CardSum"));
    auto* agio = NewCardEdit(pnlContent, source, "CardAgio");
    agio->setToolTip(QStringLiteral("折扣在【0～1】之间，1表示不打折"));
    put(QStringLiteral("折扣："), agio);
    cbxBonusType =
        combo("cbxBonusType", "BonusType", {QString(), QStringLiteral("金额"), QStringLiteral("比例")});
    put(QStringLiteral("奖金计提方式："), cbxBonusType);
    lblPercent = new QLabel(QStringLiteral("%"), pnlContent);
    put(QStringLiteral("奖金金额比例："),
        NewEditBox(pnlContent, NewCardEdit(pnlContent, source, "BonusNumber"), lblPercent));
    put(QString(), flag(QStringLiteral("生成积分"), "SCIntegral"));
    put(QString(), flag(QStringLiteral("允许编辑"), "IsEdit"));
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    put(QStringLiteral("停用日期："), edtDisabledTime);
    // The eleven pairs fill rows of 3, 3, 3 and 2, leaving column at 2. Moving to a fresh row lets
    // the remark span grid columns 1 to 5 alone.
    if (column != 0)
        ++row;
    // One line for the remark: the pages of items and discounts take the height.
    grid->addWidget(NewCardCaption(QStringLiteral("备注："), pnlContent), row, 0);
    grid->addWidget(NewCardEdit(pnlContent, source, "Memo"), row, 1, 1, 5);
    AddCardStamps(pnlFooter, source);
    // A change of BonusType reapplies the rights, which shows or hides the % label for the new
    // value.
    connect(dml->qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* f) {
        if (f && f->fieldName() == QLatin1String("BonusType"))
            ApplyRights();
    });

    // Page 会员卡项目明细.
    pgc->setTabText(pgc->indexOf(pagDetail), QStringLiteral("会员卡项目明细"));
    // The base detail grid becomes the items page, with its columns replaced by the item fields.
    SetDetailSource(dml->dsDetail);
    grid::DBGridColumns* items = grdDetail->columns();
    items->clear();
    items->add(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 90);
    items->add(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 160)->setReadOnly(true);
    items->add(QStringLiteral("ConsumeType"), QStringLiteral("类型"), 80)
        ->setPickList({QStringLiteral("时间"), QStringLiteral("次数"), QStringLiteral("时间次数")});
    items->add(QStringLiteral("ConsumeCount"), QStringLiteral("次数"), 60);
    items->add(QStringLiteral("ConsumeTime"), QStringLiteral("有效期(天)"), 80);
    items->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    items->add(QStringLiteral("DisabledTime"), QStringLiteral("停用日期"), 120)->setReadOnly(true);
    items->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    // Only a double click on column 0 (项目编码) opens the service picker, and only while editing.
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this, [this](int, int c) {
        if (c == 0 && EditMode != emBrowse)
            Guarded([this] { FillServices(Pick(QStringLiteral("service"))); });
    });

    // Page 会员卡折扣系数.
    auto* page = new QWidget(pgc);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    btnNewAgio = new QPushButton(QStringLiteral("添加折扣"), page);
    btnNewAgio->setObjectName(QStringLiteral("btnNewAgio"));
    btnDeleteAgio = new QPushButton(QStringLiteral("删除折扣"), page);
    btnDeleteAgio->setObjectName(QStringLiteral("btnDeleteAgio"));
    bar->addWidget(btnNewAgio);
    bar->addWidget(btnDeleteAgio);
    bar->addStretch();
    layout->addLayout(bar);
    // The discount grid lives outside the base form, so its buttons and read-only state are set in
    // ApplyRights.
    grdAgio = new grid::DBGrid(page);
    grdAgio->setObjectName(QStringLiteral("grdAgio"));
    grdAgio->setDataSource(dml->dsAgio);
    grid::DBGridColumns* agios = grdAgio->columns();
    agios->clear();
    agios->add(QStringLiteral("CardAgioType"), QStringLiteral("折扣对象"), 90)
        ->setPickList({QStringLiteral("项目"), QStringLiteral("项目类别"), QStringLiteral("商品"),
                       QStringLiteral("商品分类")});
    agios->add(QStringLiteral("ObjiectID"), QStringLiteral("折扣对象编码"), 100);
    agios->add(QStringLiteral("ObjiectName"), QStringLiteral("折扣对象名称"), 160);
    agios->add(QStringLiteral("Agio"), QStringLiteral("折扣"), 60);
    agios->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    agios->add(QStringLiteral("DisabledTime"), QStringLiteral("停用日期"), 120)->setReadOnly(true);
    agios->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    layout->addWidget(grdAgio, 1);
    pgc->addTab(page, QStringLiteral("会员卡折扣系数"));
    connect(btnNewAgio, &QPushButton::clicked, this, [this] { Guarded([this] { btnNewAgioClick(); }); });
    connect(btnDeleteAgio, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnDeleteAgioClick(); }); });
    // A double click on column 1 (折扣对象编码) picks objects of the kind chosen in the row's first
    // column.
    connect(grdAgio, &grid::DBGrid::cellDoubleClicked, this, [this](int, int c) {
        if (c == 1 && EditMode != emBrowse)
            Guarded([this] { PickAgioObjects(); });
    });
}

// The controls exist before the base initialisation runs, and the rights are applied after it.
void TfrmCardDefine_Edit::Initialise() {
    BuildControls();
    TfrmBaseBDOEdit::Initialise();
    ApplyRights();
}

// Builds the controls too, so it works whichever of the two methods runs first. When nothing could
// be built because the data module is missing, only the base rights apply.
void TfrmCardDefine_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseBDOEdit::ApplyRights();
    if (!edtCardID)
        return;
    // The disabled date is never typed, in any mode.
    edtDisabledTime->setReadOnly(true);
    const bool editing = EditMode != emBrowse;
    btnNewAgio->setEnabled(editing);
    btnDeleteAgio->setEnabled(editing);
    grdAgio->setReadOnly(!editing);
    // The label shows only when the client data is open and its BonusType is exactly 比例. It stays
    // hidden when there is no data module or the data is closed.
    lblPercent->setVisible(Dml() && Dml()->qryClientData->active() &&
                           Dml()->qryClientData->value(QStringLiteral("BonusType")).toString() ==
                               QStringLiteral("比例"));
}

// AskPicker, when set, answers every kind. Otherwise "service" and 项目 open the service selector,
// and 项目类别 and 商品 open their own pickers. Any other kind, 商品分类 included, opens the goods-category
// dictionary.
QString TfrmCardDefine_Edit::Pick(const QString& kind) {
    if (AskPicker)
        return AskPicker(kind);
    if (kind == QLatin1String("service") || kind == QStringLiteral("项目"))
        return SelectServices(QString(), true, false);
    if (kind == QStringLiteral("项目类别"))
        return SelectDictItems(true, QStringLiteral("销售项目类别"));
    if (kind == QStringLiteral("商品"))
        return SelectInventory(QString(), true, false, false, QString(), QString());
    return SelectDictItems(true, QStringLiteral("商品分类"));
}

void TfrmCardDefine_Edit::btnNewRowClick() {
    TdmlCardDefine_D* dml = Dml();
    if (!dml || EditMode == emBrowse)
        return;
    // The new row is made through the base helper, and the service picker then fills it.
    NewRowThroughPicker([this] { FillServices(Pick(QStringLiteral("service"))); });
}

// Only ServiceID and ServiceName are written; the consume type, count and validity of each row are
// left for the user.
void TfrmCardDefine_Edit::FillServices(const QString& resultJson) {
    TdmlCardDefine_D* dml = Dml();
    if (!dml || EditMode == emBrowse || !dml->qryClientDetail->active())
        return;
    fillRows(*dml->qryClientDetail, PickerRecords(resultJson),
             [](db::ClientDataSet& ds, const QJsonObject& r) {
                 ds.setValue(QStringLiteral("ServiceID"), r.value(QLatin1String("ServiceID")).toString());
                 ds.setValue(QStringLiteral("ServiceName"), r.value(QLatin1String("ServiceName")).toString());
             });
}

// Appends an empty discount row; its kind must be chosen before PickAgioObjects can fill it.
void TfrmCardDefine_Edit::btnNewAgioClick() {
    TdmlCardDefine_D* dml = Dml();
    if (!dml || EditMode == emBrowse || !dml->qryClientAgio->active())
        return;
    dml->qryClientAgio->append();
}

// Removes the current discount row; when the discount set is empty there is nothing to remove.
void TfrmCardDefine_Edit::btnDeleteAgioClick() {
    TdmlCardDefine_D* dml = Dml();
    if (!dml || EditMode == emBrowse || !dml->qryClientAgio->active() ||
        dml->qryClientAgio->recordCount() == 0)
        return;
    dml->qryClientAgio->remove();
}

void TfrmCardDefine_Edit::PickAgioObjects() {
    TdmlCardDefine_D* dml = Dml();
    if (!dml || EditMode == emBrowse || !dml->qryClientAgio->active())
        return;
    // The kind comes from the current discount row. When it is blank the user is told to choose
    // one, and no picker opens.
    const QString kind = dml->qryClientAgio->value(QStringLiteral("CardAgioType")).toString().trimmed();
    if (kind.isEmpty()) {
        ShowInfoBox(QStringLiteral("请先选择折扣对象！"));
        return;
    }
    FillAgioObjects(kind, Pick(kind));
}

void TfrmCardDefine_Edit::FillAgioObjects(const QString& kind, const QString& resultJson) {
    TdmlCardDefine_D* dml = Dml();
    if (!dml || !dml->qryClientAgio->active())
        return;
    // 项目 reads ServiceID/ServiceName from the picked records, and 商品 reads InvCode/InvName. Both
    // dictionary kinds read DictID/DictContent. Every filled row also gets the kind, so appended
    // rows share the kind of the row picked from.
    const auto keys = kind == QStringLiteral("项目")   ? std::pair{"ServiceID", "ServiceName"}
                      : kind == QStringLiteral("商品") ? std::pair{"InvCode", "InvName"}
                                                       : std::pair{"DictID", "DictContent"};
    const char* idKey = keys.first;
    const char* nameKey = keys.second;
    fillRows(*dml->qryClientAgio, PickerRecords(resultJson),
             [&](db::ClientDataSet& ds, const QJsonObject& r) {
                 ds.setValue(QStringLiteral("CardAgioType"), kind);
                 ds.setValue(QStringLiteral("ObjiectID"), r.value(QLatin1String(idKey)).toString());
                 ds.setValue(QStringLiteral("ObjiectName"), r.value(QLatin1String(nameKey)).toString());
             });
}

#include "moc_TfrmCardDefine_Edit.cpp"
