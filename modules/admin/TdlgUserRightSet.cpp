/*
 * Builds and runs the user-rights dialog: a left column of user panels, then two tab buttons over
 * a function tree page and a switch page, with save, cancel and restore-defaults actions.
 * Selecting a user sets UserID and reloads that user's rights into the tree and switches into the
 * images and shop box. While the tree is filled, loading_ keeps its change signals from counting
 * as edits. RightsChanged and SwitchesChanged track the two pages separately, and SaveRights
 * passes only the changed part, built by TreeRows and Switches. Leaving a user or closing with
 * unsaved edits first asks whether to save. The event filter routes left presses and keeps the
 * shop box's arrow and text fitted on resize.
 */
#include "TdlgUserRightSet.h"

#include "AssemblyUtils.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"
#include "TdlgDeptSelector.h"
#include "TdmlBasePerson_D.h"
#include "TextFit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using UserRightUtils::TRightRow;

namespace {

// Fixed height of each user panel in the left column.
constexpr int kPanelHeight = 32;
// The side of the arrow picture of the shop box.
constexpr int kShopArrow = 16;
// Item data: the function ID of group and function nodes, the right's index of check nodes.
constexpr int kMDIDRole = Qt::UserRole;
constexpr int kRightRole = Qt::UserRole + 1;

// Partly checked gives "N", the same as unchecked.
QString YesNo(Qt::CheckState state) {
    return state == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
}

// The failed save of a user's rights, with its cause in the program's words.
QString SaveFailedText(const QString& name, const db::Error& error, db::Connection* conn) {
    // A trailing full-width exclamation mark is cut because the message below ends with its own,
    // which avoids showing two.
    QString cause = DatabaseErrorText(error, conn);
    if (cause.endsWith(QStringLiteral("！")))
        cause.chop(1);
    return QStringLiteral("用户【%1】权限保存失败，原因：%2！").arg(name, cause);
}

} // namespace

TdlgUserRightSet::TdlgUserRightSet(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgUserRightSet"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    lblCaption->setText(QStringLiteral("权限设置"));
    CaptionScheme = 1;
    resize(760, 560);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);

    pnlUsers = new QFrame(pnlClient);
    pnlUsers->setObjectName(QStringLiteral("pnlUsers"));
    pnlUsers->setFixedWidth(160);
    pnlUsers->setStyleSheet(QStringLiteral("#pnlUsers { background: rgb(240,240,241); }"));
    auto* usersLayout = new QVBoxLayout(pnlUsers);
    usersLayout->setContentsMargins(0, 0, 0, 0);
    usersLayout->setSpacing(0);
    auto* header = new QFrame(pnlUsers);
    auto* headerLayout = new QHBoxLayout(header);
    auto* yg = new QLabel(header);
    LoadSkinImage(yg, QStringLiteral("yg"));
    headerLayout->addWidget(yg);
    headerLayout->addWidget(new QLabel(QStringLiteral("用户"), header), 1);
    usersLayout->addWidget(header);
    usersLayout->addStretch(1);
    body->addWidget(pnlUsers);

    auto* right = new QVBoxLayout;
    auto* tabRow = new QHBoxLayout;
    // Each tab's index is its position in tabs_ when created: 0 for 功能权限 and 1 for 业务权限. This
    // matches the order in which the two pages are added to pages_ below.
    for (const char* caption : {"功能权限", "业务权限"}) {
        auto* tab = new QPushButton(QString::fromUtf8(caption), pnlClient);
        tab->setFlat(true);
        tab->setObjectName(tabs_.empty() ? QStringLiteral("btnModuleRight")
                                         : QStringLiteral("btnBusinessRight"));
        const int index = int(tabs_.size());
        connect(tab, &QPushButton::clicked, this, [this, index] { SelectTab(index); });
        tabRow->addWidget(tab);
        tabs_.push_back(tab);
    }
    tabRow->addStretch(1);
    right->addLayout(tabRow);
    pages_ = new QStackedWidget(pnlClient);
    right->addWidget(pages_, 1);

    auto* treePage = new QWidget(pages_);
    auto* treeLayout = new QVBoxLayout(treePage);
    tvTree = new QTreeWidget(treePage);
    tvTree->setObjectName(QStringLiteral("tvTree"));
    tvTree->setHeaderHidden(true);
    treeLayout->addWidget(tvTree, 1);
    auto* treeButtons = new QHBoxLayout;
    btnSelectAll = new QPushButton(QStringLiteral("全选"), treePage);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    // Tag 0 means the next click ticks everything; 1 means it clears everything.
    btnSelectAll->setProperty("Tag", 0);
    btnExpand = new QPushButton(QStringLiteral("展开"), treePage);
    btnExpand->setObjectName(QStringLiteral("btnExpand"));
    treeButtons->addWidget(btnSelectAll);
    treeButtons->addWidget(btnExpand);
    treeButtons->addStretch(1);
    treeLayout->addLayout(treeButtons);
    pages_->addWidget(treePage);
    connect(btnSelectAll, &QPushButton::clicked, this, &TdlgUserRightSet::btnSelectAllClick);
    connect(btnExpand, &QPushButton::clicked, this, &TdlgUserRightSet::btnExpandClick);
    // Every check change, whether by the user or cascaded, reaches TreeItemChanged.
    connect(tvTree, &QTreeWidget::itemChanged, this, &TdlgUserRightSet::TreeItemChanged);

    auto* switchPage = new QWidget(pages_);
    auto* grid = new QGridLayout(switchPage);
    const auto& captions = UserRightUtils::TUserSwitches::Captions();
    int row = 0;
    // Switch i takes Captions()[i], is named imgSwitch<i> and is pushed in turn. SwitchImages[i]
    // therefore matches switches_[i] because the calls run 0, then 1 to 8.
    auto addSwitch = [&](int index) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[size_t(index)]), switchPage), row, 0);
        auto* image = new TSkinImage(switchPage);
        image->setObjectName(QStringLiteral("imgSwitch%1").arg(index));
        image->setFixedSize(66, 22);
        LoadSkinImage(image, QStringLiteral("on_off"), TSkinImage::Glyph::None);
        image->setCursor(Qt::PointingHandCursor);
        connect(image, &TSkinImage::clicked, this, [this, index] { ToggleSwitch(index); });
        grid->addWidget(image, row++, 1);
        SwitchImages.push_back(image);
    };
    addSwitch(0);
    // The shop box's row lies between switch 0 and switch 1 and spans two columns.
    grid->addWidget(new QLabel(QStringLiteral("允许查看哪些店面经营数据"), switchPage), row, 0);
    // The chosen shops in a box as high as a drop-down list and as wide as the rest of the row, with
    // the list's arrow at its right.
    pnlAllowSeeDept = new QLabel(switchPage);
    pnlAllowSeeDept->setObjectName(QStringLiteral("pnlAllowSeeDept"));
    pnlAllowSeeDept->setStyleSheet(
        QStringLiteral("#pnlAllowSeeDept { background: white; border: 1px solid rgb(206,206,206); "
                       "padding: 0 %1px 0 6px; }")
            .arg(kShopArrow + 12));
    // A temporary QComboBox supplies the height of a drop-down list.
    pnlAllowSeeDept->setMinimumSize(320, QComboBox().sizeHint().height());
    pnlAllowSeeDept->setCursor(Qt::PointingHandCursor);
    pnlAllowSeeDept->installEventFilter(this);
    // The arrow stands in the box's right padding, placed as the box is laid out.
    imgShopArrow = new QLabel(pnlAllowSeeDept);
    imgShopArrow->setObjectName(QStringLiteral("imgShopArrow"));
    imgShopArrow->setFixedSize(kShopArrow, kShopArrow);
    imgShopArrow->setScaledContents(true);
    // Clicks on the arrow pass through to the box, whose filter opens the shop picker.
    imgShopArrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    LoadSkinImage(imgShopArrow, QStringLiteral("arrow_down"));
    grid->addWidget(pnlAllowSeeDept, row++, 1, 1, 2);
    // Switches 1 to 8 follow the shop box, making nine in all with switch 0.
    for (int i = 1; i < 9; ++i)
        addSwitch(i);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    pages_->addWidget(switchPage);

    auto* bottom = new QHBoxLayout;
    lblRestoreDefault = new QLabel(QStringLiteral("恢复默认权限"), pnlClient);
    lblRestoreDefault->setObjectName(QStringLiteral("lblRestoreDefault"));
    lblRestoreDefault->setStyleSheet(QStringLiteral("color: rgb(0,150,80);"));
    lblRestoreDefault->setCursor(Qt::PointingHandCursor);
    lblRestoreDefault->installEventFilter(this);
    bottom->addWidget(lblRestoreDefault);
    bottom->addStretch(1);
    right->addLayout(bottom);
    body->addLayout(right, 1);
    SetContent(body, 1);
    // The user list runs along the frame's left edge.
    body->setContentsMargins(0, 0, 0, 0);

    btnOK->setText(QStringLiteral("保存"));
    btnNO->setText(QStringLiteral("放弃"));
    // Only the Save button asks for the success message; the prompts on leaving call
    // SaveRights(false).
    connect(btnOK, &QPushButton::clicked, this, [this] { SaveRights(true); });
    connect(btnNO, &QPushButton::clicked, this, &TdlgUserRightSet::btnNOClick);

    // Opens a multi-select shop picker preset with the current IDs. On cancel it returns false and
    // leaves ids and names untouched; on OK it overwrites both. The click handler calls through
    // this member.
    PickShops = [this](QString& ids, QString& names) {
        TdlgDeptSelector picker(this);
        picker.MultiSelect = true;
        picker.SetSelectedDeptIDs(ids);
        picker.LoadShops();
        if (picker.exec() != QDialog::Accepted)
            return false;
        ids = picker.SelectedDeptIDs;
        names = picker.SelectedDeptNames;
        return true;
    };
    SelectTab(0);
}

TdlgUserRightSet::~TdlgUserRightSet() = default;

// Falls back to UserID when no panel is selected, for example before LoadUsers or when no user's
// ID matched.
QString TdlgUserRightSet::SelectedName() const {
    if (SelectedUser >= 0 && SelectedUser < int(Users.size()))
        return Users[size_t(SelectedUser)].PERSON_NAME;
    return UserID;
}

// Tag 1 marks the selected panel. The 4px border plus 12px padding keeps its text at the same 16px
// offset as unselected panels.
void TdlgUserRightSet::PaintUserPanel(int index, bool selected) {
    QLabel* panel = UserPanels[size_t(index)];
    panel->setProperty("Tag", selected ? 1 : 0);
    panel->setStyleSheet(selected
                             ? QStringLiteral("background: white; border-left: 4px solid rgb(0,122,204); "
                                              "padding-left: 12px;")
                             : QStringLiteral("background: rgb(240,240,241); padding-left: 16px;"));
}

// Old panels are deleted and the selection reset first, so a reload starts from an empty column;
// without a connection it stays empty. Each panel goes in at index i+1, after the header and
// before the trailing stretch. A panel whose PERSON_ID matches UserID, ignoring case, is painted
// selected and recorded in SelectedUser.
void TdlgUserRightSet::LoadUsers() {
    for (QLabel* panel : UserPanels)
        delete panel;
    UserPanels.clear();
    Users.clear();
    SelectedUser = -1;
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    Users = UserRightUtils::LoadUsers(*conn, GetCompID());
    auto* layout = static_cast<QVBoxLayout*>(pnlUsers->layout());
    for (size_t i = 0; i < Users.size(); ++i) {
        auto* panel = new QLabel(Users[i].PERSON_NAME, pnlUsers);
        panel->setObjectName(QStringLiteral("pnlUser%1").arg(i));
        panel->setFixedHeight(kPanelHeight);
        panel->setCursor(Qt::PointingHandCursor);
        panel->installEventFilter(this);
        layout->insertWidget(int(i) + 1, panel);
        UserPanels.push_back(panel);
        const bool selected = Users[i].PERSON_ID.compare(UserID, Qt::CaseInsensitive) == 0;
        if (selected)
            SelectedUser = int(i);
        PaintUserPanel(int(i), selected);
    }
}

// loading_ holds off TreeItemChanged while nodes are built and ticked, and RightsChanged starts
// false. Rows arrive in order: a row with FatherMDID 0 starts a group, and each later row becomes
// a function under the latest group, or at top level if no group came yet. Each function gets six
// check children captioned from kRightCaptions and ticked from its "Y" flags. Without a connection
// the tree stays empty.
void TdlgUserRightSet::LoadRights() {
    loading_ = true;
    tvTree->clear();
    RightsChanged = false;
    loaded_.clear();
    if (db::Connection* conn = GetConnection())
        loaded_ = UserRightUtils::LoadRights(*conn, GetCompID(), UserID);
    QTreeWidgetItem* group = nullptr;
    for (const TRightRow& row : loaded_) {
        auto* node = new QTreeWidgetItem(QStringList{row.MDName});
        node->setData(0, kMDIDRole, row.MDID);
        // Auto-tristate lets groups and functions take their state from their children; the check
        // nodes switch it off.
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        if (row.FatherMDID == 0) {
            tvTree->addTopLevelItem(node);
            group = node;
            node->setCheckState(0, Qt::Unchecked);
            continue;
        }
        if (group)
            group->addChild(node);
        else
            tvTree->addTopLevelItem(node);
        // Setting a state makes the box appear. Once the check children are added below,
        // auto-tristate recomputes it from them.
        node->setCheckState(0, Qt::Unchecked);
        for (int i = 0; i < 6; ++i) {
            auto* check = new QTreeWidgetItem(
                QStringList{QString::fromUtf8(UserRightUtils::kRightCaptions[size_t(i)])});
            check->setFlags((check->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
            check->setData(0, kRightRole, i);
            node->addChild(check);
            check->setCheckState(0, row.Flags[size_t(i)] == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
        }
    }
    // A group without functions shows its own state.
    for (int i = 0; i < tvTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tvTree->topLevelItem(i);
        if (top->childCount() != 0)
            continue;
        const qint64 id = top->data(0, kMDIDRole).toLongLong();
        // Its state comes from flag 0 of its loaded row.
        for (const TRightRow& row : loaded_)
            if (row.MDID == id)
                top->setCheckState(0, row.Flags[0] == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
    }
    loading_ = false;
}

// Walks the tree depth-first and emits rows in tree order, each with its parent's MDID, or 0 at
// top level. A node whose first child is a check node is a function and takes its six flags from
// those checks by their kRightRole index. Any other node is a group, and its children are walked
// after it. Check nodes yield no row.
std::vector<TRightRow> TdlgUserRightSet::TreeRows() const {
    std::vector<TRightRow> rows;
    auto original = [this](qint64 id) -> const TRightRow* {
        for (const TRightRow& row : loaded_)
            if (row.MDID == id)
                return &row;
        return nullptr;
    };
    std::function<void(QTreeWidgetItem*, qint64)> walk = [&](QTreeWidgetItem* node, qint64 father) {
        if (node->data(0, kRightRole).isValid())
            return;
        TRightRow row;
        row.MDID = node->data(0, kMDIDRole).toLongLong();
        row.MDName = node->text(0);
        row.FatherMDID = father;
        const bool isFunction = node->childCount() > 0 && node->child(0)->data(0, kRightRole).isValid();
        if (isFunction) {
            for (int i = 0; i < node->childCount(); ++i) {
                QTreeWidgetItem* check = node->child(i);
                row.Flags[size_t(check->data(0, kRightRole).toInt())] = YesNo(check->checkState(0));
            }
        } else {
            // A group: all six follow its tick; partly ticked keeps what it held.
            const Qt::CheckState state = node->checkState(0);
            const TRightRow* before = original(row.MDID);
            for (int i = 0; i < 6; ++i)
                row.Flags[size_t(i)] =
                    state == Qt::PartiallyChecked && before ? before->Flags[size_t(i)] : YesNo(state);
        }
        rows.push_back(row);
        if (!isFunction)
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), row.MDID);
    };
    for (int i = 0; i < tvTree->topLevelItemCount(); ++i)
        walk(tvTree->topLevelItem(i), 0);
    return rows;
}

// Changes made while loading are ignored. A parent turning partly checked only echoes a child's
// change, which already counts; every other change sets RightsChanged.
void TdlgUserRightSet::TreeItemChanged(QTreeWidgetItem* item, int) {
    if (loading_ || !item)
        return;
    if (item->childCount() > 0 && item->checkState(0) == Qt::PartiallyChecked)
        return;
    RightsChanged = true;
}

// Without a connection the TUserSwitches defaults are shown. HasNoParamRow records that no switch
// row was stored for this user, and Switches passes it back as HasRow. Shop names are looked up
// only when a row exists and holds IDs.
void TdlgUserRightSet::LoadSwitches() {
    SwitchesChanged = false;
    UserRightUtils::TUserSwitches s;
    if (db::Connection* conn = GetConnection())
        s = UserRightUtils::LoadSwitches(*conn, GetCompID(), UserID);
    switches_ = s.On;
    HasNoParamRow = !s.HasRow;
    SeeDeptIDs = s.SeeDeptIDs;
    SeeDeptNames.clear();
    if (s.HasRow && !SeeDeptIDs.isEmpty())
        if (db::Connection* conn = GetConnection())
            SeeDeptNames = UserRightUtils::GetDeptNames(*conn, GetCompID(), SeeDeptIDs);
    ShowSeeDeptNames();
    // Each image is set from the switch with the same index.
    for (size_t i = 0; i < SwitchImages.size(); ++i)
        SwitchImages[i]->SetCentered(switches_[i]);
}

bool TdlgUserRightSet::SwitchOn(int index) const {
    return switches_[size_t(index)];
}

UserRightUtils::TUserSwitches TdlgUserRightSet::Switches() const {
    UserRightUtils::TUserSwitches s;
    s.On = switches_;
    s.SeeDeptIDs = SeeDeptIDs;
    s.HasRow = !HasNoParamRow;
    return s;
}

// Flips the switch and its image together and marks the switches edited.
void TdlgUserRightSet::ToggleSwitch(int index) {
    switches_[size_t(index)] = !switches_[size_t(index)];
    SwitchImages[size_t(index)]->SetCentered(switches_[size_t(index)]);
    SwitchesChanged = true;
}

// Works on copies so a cancelled pick leaves the box as it was. An unchanged ID list counts as no
// edit, even if the names differ.
void TdlgUserRightSet::pnlAllowSeeDeptClick() {
    QString ids = SeeDeptIDs;
    QString names = SeeDeptNames;
    if (!PickShops || !PickShops(ids, names) || ids == SeeDeptIDs)
        return;
    SeeDeptNames = names;
    SeeDeptIDs = ids;
    ShowSeeDeptNames();
    SwitchesChanged = true;
}

void TdlgUserRightSet::ShowSeeDeptNames() {
    // Cut to the room left of the arrow, again whenever the box is laid out anew.
    const int room = pnlAllowSeeDept->contentsRect().width() - pnlAllowSeeDept->margin() * 2;
    pnlAllowSeeDept->setText(FitTextToWidth(SeeDeptNames, pnlAllowSeeDept->font(), qMax(0, room)));
    pnlAllowSeeDept->setToolTip(QString(SeeDeptNames).replace(QLatin1Char(','), QLatin1Char('\n')));
}

// Refuses only a non-manager changing their own rights, with IDs compared ignoring case; managers
// may change their own.
bool TdlgUserRightSet::RefuseOwnRights() {
    if (IsUserManager() || UserID.compare(GetUserID(), Qt::CaseInsensitive) != 0)
        return false;
    ShowInfoBox(QStringLiteral("您不能修改自己的权限，请与系统管理员联系！"));
    return true;
}

// With nothing changed, the rights count as saved and the message shows if asked. Otherwise both
// parts are built before the call, and only the changed one is passed, with null for the other.
// After success, the saved rows become the new baseline for partly ticked groups in TreeRows, and
// the switch row counts as existing. On failure both flags stay set so the edits can be saved
// again.
bool TdlgUserRightSet::SaveRights(bool showSuccess) {
    if (!RightsChanged && !SwitchesChanged) {
        if (showSuccess)
            ShowInfoBox(QStringLiteral("用户【%1】权限已保存！").arg(SelectedName()));
        return true;
    }
    if (RefuseOwnRights())
        return false;
    db::Connection* conn = GetConnection();
    if (!conn)
        return false;
    const std::vector<TRightRow> rows = TreeRows();
    const UserRightUtils::TUserSwitches switches = Switches();
    try {
        UserRightUtils::SaveUserRights(*conn, GetCompID(), UserID, RightsChanged ? &rows : nullptr,
                                       SwitchesChanged ? &switches : nullptr);
    } catch (const db::Error& e) {
        ShowInfoBox(SaveFailedText(SelectedName(), e, conn));
        return false;
    }
    RightsChanged = false;
    SwitchesChanged = false;
    HasNoParamRow = false;
    loaded_ = rows;
    if (showSuccess)
        ShowInfoBox(QStringLiteral("用户【%1】权限已保存！").arg(SelectedName()));
    return true;
}

// Asks first, then applies the own-rights refusal. After the database restore both pages are
// reloaded, which also clears the change flags, so unsaved edits on screen are dropped.
void TdlgUserRightSet::RestoreDefaults() {
    const QString name = SelectedName();
    if (!ShowYesNoBox(
            QStringLiteral("恢复用户默认权限，系统会先清除您以前为该用户设置的权限，您确定要将用户【%1】"
                           "恢复为初始权限吗？")
                .arg(name)))
        return;
    if (RefuseOwnRights())
        return;
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    try {
        TdmlBasePerson_D::RestoreDefaultRights(*conn, GetCompID(), UserID);
    } catch (const db::Error& e) {
        ShowInfoBox(SaveFailedText(name, e, conn));
        return;
    }
    ShowInfoBox(QStringLiteral("用户【%1】权限已恢复默认权限！").arg(name));
    LoadRights();
    LoadSwitches();
}

// An out-of-range index or a click on the selected user does nothing. Pending edits are offered
// for saving under the old UserID before it is replaced; if declined, the reload clears them. The
// select-all button is reset because the new tree starts with its own ticks.
void TdlgUserRightSet::SelectUser(int index) {
    if (index < 0 || index >= int(Users.size()) || index == SelectedUser)
        return;
    if ((RightsChanged || SwitchesChanged) &&
        ShowYesNoBox(QStringLiteral("用户【%1】权限被修过，是否保存？").arg(SelectedName())))
        SaveRights(false);
    btnSelectAll->setText(QStringLiteral("全选"));
    btnSelectAll->setProperty("Tag", 0);
    if (SelectedUser >= 0)
        PaintUserPanel(SelectedUser, false);
    SelectedUser = index;
    PaintUserPanel(index, true);
    UserID = Users[size_t(index)].PERSON_ID;
    LoadRights();
    LoadSwitches();
}

// Ticking a top-level item cascades to its children through auto-tristate, and each resulting
// itemChanged marks the rights as changed.
void TdlgUserRightSet::btnSelectAllClick() {
    const bool tick = btnSelectAll->property("Tag").toInt() == 0;
    for (int i = 0; i < tvTree->topLevelItemCount(); ++i)
        tvTree->topLevelItem(i)->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    btnSelectAll->setText(tick ? QStringLiteral("全清") : QStringLiteral("全选"));
    btnSelectAll->setProperty("Tag", tick ? 1 : 0);
}

void TdlgUserRightSet::btnExpandClick() {
    // The caption doubles as the state: 展开 means the tree is collapsed now.
    const bool expand = btnExpand->text() == QStringLiteral("展开");
    if (expand)
        tvTree->expandAll();
    else
        tvTree->collapseAll();
    btnExpand->setText(expand ? QStringLiteral("折叠") : QStringLiteral("展开"));
    tvTree->setFocus();
}

void TdlgUserRightSet::btnNOClick() {
    if ((RightsChanged || SwitchesChanged) &&
        ShowYesNoBox(QStringLiteral("用户【%1】权限已被修改，退出前是否保存？").arg(SelectedName())))
        SaveRights(false);
    // Calls QDialog::reject directly, since this class's reject calls back here.
    QDialog::reject();
}

// Escape and closing the window arrive here, so every way out passes the save prompt.
void TdlgUserRightSet::reject() {
    btnNOClick();
}

// Tag 1 marks the active tab, which gets the orange underline; the page index matches the tab
// index.
void TdlgUserRightSet::SelectTab(int index) {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool on = int(i) == index;
        tabs_[i]->setProperty("Tag", on ? 1 : 0);
        tabs_[i]->setStyleSheet(
            on ? QStringLiteral("border: none; border-bottom: 3px solid rgb(247,105,29); "
                                "font-weight: bold; padding: 6px 16px;")
               : QStringLiteral("border: none; border-bottom: 1px solid rgb(206,206,206); "
                                "background: rgb(237,238,238); color: rgb(102,102,102); "
                                "padding: 6px 16px;"));
    }
    pages_->setCurrentIndex(index);
}

bool TdlgUserRightSet::eventFilter(QObject* watched, QEvent* event) {
    // On resize, the arrow is placed 6px in from the right edge and centred vertically, and the
    // names are cut again. The event still goes on to the base.
    if (watched == pnlAllowSeeDept && event->type() == QEvent::Resize) {
        imgShopArrow->move(pnlAllowSeeDept->width() - kShopArrow - 6,
                           (pnlAllowSeeDept->height() - kShopArrow) / 2);
        ShowSeeDeptNames();
    }
    // Left presses on a user panel, the shop box or the restore label are handled and consumed;
    // everything else goes to the base.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < UserPanels.size(); ++i)
            if (watched == UserPanels[i]) {
                SelectUser(int(i));
                return true;
            }
        if (watched == pnlAllowSeeDept) {
            pnlAllowSeeDeptClick();
            return true;
        }
        if (watched == lblRestoreDefault) {
            RestoreDefaults();
            return true;
        }
    }
    return TfrmBaseDialog2::eventFilter(watched, event);
}

#include "moc_TdlgUserRightSet.cpp"
