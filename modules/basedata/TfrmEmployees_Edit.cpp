/*
 * Builds the employee card editor on top of the base card form: four tab pages of data-bound
 * controls for the PERSON fields, laid out by a local grid helper, plus department, post and
 * status combos tied to dictionary links. The pages are created in Initialise, only once and only
 * when a data module is present, and all are bound to the module's dsData. Department choices are
 * refilled on every Initialise, after the department link is used, and each time the combo's
 * drop-down opens. ApplyRights and DataStateChanged keep the links' editing state and the manager
 * stamp in step with the edit mode and the current row.
 */
#include "TfrmEmployees_Edit.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataFillers.h"
#include "DictLinks.h"
#include "TDictLink.h"
#include "TdmlBaseDataModule.h"
#include "TdmlBasePerson_D.h"
#include "TdmlDept_D.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One page of label/control pairs, two pairs a row.
class PageBuilder {
public:
    // Creates the page as a child of the tab widget and appends it as the last tab, so pages
    // appear in the order their builders are constructed.
    PageBuilder(QTabWidget* pages, const QString& caption, db::DataSource* source)
        : m_page(new QWidget(pages)), m_grid(new QGridLayout(m_page)), m_source(source) {
        // The name is computed before addTab, so the first page built is "tab1", the second
        // "tab2", and so on.
        m_page->setObjectName(QStringLiteral("tab") + QString::number(pages->count() + 1));
        m_grid->setContentsMargins(12, 12, 12, 12);
        m_grid->setHorizontalSpacing(8);
        pages->addTab(m_page, caption);
    }
    // Adds a stretching empty row below the last used row so the controls stay packed at the top.
    // This runs when the builder goes out of scope, which is why Initialise builds each page
    // inside its own block.
    ~PageBuilder() { m_grid->setRowStretch(m_grid->rowCount(), 1); }

    QWidget* page() const { return m_page; }

    // Places the right-aligned label in grid column m_col*2 and the control beside it. A wide
    // control always starts on a fresh left slot and spans the three remaining columns, and
    // setting m_col to 1 makes the following next() close the row. Example: at row 3, slot 1, a
    // wide add moves to row 4, puts the label at column 0 and the control across columns 1 to 3,
    // and leaves the builder at row 5, slot 0.
    QLabel* add(const QString& caption, QWidget* control, bool wide = false) {
        auto* label = new QLabel(caption, m_page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (wide && m_col != 0)
            next();
        m_grid->addWidget(label, m_row, m_col * 2);
        m_grid->addWidget(control, m_row, m_col * 2 + 1, 1, wide ? 3 : 1);
        if (wide)
            m_col = 1;
        next();
        return label;
    }
    // Each typed helper names the control by a prefix plus the field name, binds it to the page's
    // data source and lays it out as one pair; date, combo, check and text follow the same
    // pattern.
    dbctrls::DBEdit* edit(const char* field, const QString& caption) {
        auto* e = new dbctrls::DBEdit(m_page);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(m_source, QLatin1String(field));
        add(caption, e);
        return e;
    }
    dbctrls::DBDateEdit* date(const char* field, const QString& caption) {
        auto* e = new dbctrls::DBDateEdit(m_page);
        e->setObjectName(QStringLiteral("dtp") + QLatin1String(field));
        e->bind(m_source, QLatin1String(field));
        add(caption, e);
        return e;
    }
    // Each item is used as both display text and stored value. The optional out parameter returns
    // the created label so the caller can attach a dictionary link to it.
    dbctrls::DBComboBox* combo(const char* field, const QString& caption, const QStringList& items,
                               QLabel** label = nullptr) {
        auto* c = new dbctrls::DBComboBox(m_page);
        c->setObjectName(QStringLiteral("cbo") + QLatin1String(field));
        for (const QString& item : items)
            c->addValueItem(item, item);
        c->bind(m_source, QLatin1String(field));
        QLabel* l = add(caption, c);
        if (label)
            *label = l;
        return c;
    }
    dbctrls::DBCheckBox* check(const char* field, const QString& caption) {
        auto* c = new dbctrls::DBCheckBox(caption, m_page);
        c->setObjectName(QStringLiteral("chk") + QLatin1String(field));
        c->bind(m_source, QLatin1String(field));
        // The check box carries its own caption, so its label slot gets empty text.
        add(QString(), c);
        return c;
    }
    dbctrls::DBText* text(const char* field, const QString& caption) {
        auto* t = new dbctrls::DBText(m_page);
        t->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        t->bind(m_source, QLatin1String(field));
        add(caption, t);
        return t;
    }

private:
    // Moves to the right slot, or wraps to the left slot of the next row after the right one; only
    // slots 0 and 1 exist.
    void next() {
        if (++m_col > 1) {
            m_col = 0;
            ++m_row;
        }
    }
    QWidget* m_page;
    QGridLayout* m_grid;
    db::DataSource* m_source;
    int m_row = 0;
    int m_col = 0;
};

// Puts an empty entry first so the combo can hold a blank value.
QStringList WithEmpty(const QStringList& items) {
    return QStringList{QString()} + items;
}

} // namespace

const QStringList& TfrmEmployees_Edit::EthnicGroups() {
    // Built on the first call from the comma-separated literal and returned by reference to every
    // later caller.
    static const QStringList groups =
        QStringLiteral("汉族,壮族,满族,回族,苗族,维吾尔族,土家族,彝族,蒙古族,藏族,布依族,侗族,瑶族,朝鲜族,"
                       "白族,哈尼族,哈萨克族,黎族,傣族,畲族,傈僳族,仡佬族,东乡族,拉祜族,水族,佤族,纳西族,"
                       "羌族,土族,仫佬族,锡伯族,柯尔克孜族,达斡尔族,景颇族,毛南族,撒拉族,布朗族,塔吉克族,"
                       "阿昌族,普米族,鄂温克族,怒族,京族,基诺族,德昂族,保安族,俄罗斯族,裕固族,乌孜别克族,"
                       "门巴族,鄂伦春族,独龙族,塔塔尔族,赫哲族,高山族,珞巴族")
            .split(QLatin1Char(','));
    return groups;
}

const QStringList& TfrmEmployees_Edit::PoliticalStatuses() {
    return TdmlBasePerson_D::PoliticalStatuses();
}

const QStringList& TfrmEmployees_Edit::Educations() {
    return TdmlBasePerson_D::Educations();
}

TfrmEmployees_Edit::TfrmEmployees_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmEmployees_Edit"));
    setWindowTitle(QStringLiteral("员工档案登记"));
    lblModuleCaption->setText(QStringLiteral("员工档案登记"));
    pnlHeader->hide();
    btnCopy->hide();
    resize(760, 520);
    // A manager's card shows the "管理员" stamp; the pages keep left of it.
    ReserveStampRoom();

    pgcEmployee = new QTabWidget(pnlContent);
    pgcEmployee->setObjectName(QStringLiteral("pgcEmployee"));
    // The tab widget takes the next free row of the content grid and spans all of its columns (a
    // span of -1 reaches the last column). Only that row stretches.
    ContentLayout->addWidget(pgcEmployee, ContentLayout->rowCount(), 0, 1, -1);
    ContentLayout->setRowStretch(ContentLayout->rowCount() - 1, 1);
}

void TfrmEmployees_Edit::Initialise() {
    TfrmBaseCardEdit::Initialise();
    // Pages are built only when none exist yet and a data module is present, so repeated
    // Initialise calls don't duplicate them. Without a data module nothing is built and lnkPost
    // stays null, which the fill step below checks.
    if (pgcEmployee->count() == 0 && DataModule) {
        db::DataSource* source = DataModule->dsData;
        {
            PageBuilder p(pgcEmployee, QStringLiteral("员工档案"), source);
            p.edit("PERSON_ID", QStringLiteral("工号(*)："));
            p.edit("PERSON_NAME", QStringLiteral("姓名(*)："));
            p.edit("PERSON_ZJM", QStringLiteral("助记码："));
            p.combo("PERSON_SEX", QStringLiteral("性别："), {QStringLiteral("男"), QStringLiteral("女")});
            p.date("PERSON_CSRQ", QStringLiteral("出生日期："));
            p.edit("PERSON_SFZH", QStringLiteral("身份证号："));
            p.edit("PERSON_CYM", QStringLiteral("曾用名："));
            p.combo("PERSON_MZ", QStringLiteral("民族："), EthnicGroups());
            p.edit("PERSON_JG", QStringLiteral("籍贯："));
            p.edit("PERSON_CSD", QStringLiteral("出生地："));
            p.combo("PERSON_HKXZ", QStringLiteral("户口性质："),
                    WithEmpty({QStringLiteral("农业户口"), QStringLiteral("非农户口")}));
            p.edit("PERSON_HJ", QStringLiteral("户籍："));
            p.combo("PERSON_ZZMM", QStringLiteral("政治面貌："), WithEmpty(PoliticalStatuses()));
            p.check("PERSON_HYZK", QStringLiteral("已婚"));
            p.check("PERSON_BYZK", QStringLiteral("已服兵役"));
            p.check("PERSON_TY", QStringLiteral("停用"));
            p.text("PERSON_SYSUSER", QStringLiteral("系统用户："));
            p.text("PERSON_CREATOR", QStringLiteral("登记人："));
            p.text("PERSON_CREATETIME", QStringLiteral("登记时间："));
            auto* memo = new dbctrls::DBMemo(p.page());
            memo->setObjectName(QStringLiteral("memPERSON_MEMO"));
            memo->setFixedHeight(54);
            memo->bind(source, QStringLiteral("PERSON_MEMO"));
            p.add(QStringLiteral("备注："), memo, true);
        }
        {
            PageBuilder p(pgcEmployee, QStringLiteral("工作状况"), source);
            // These three combos start empty; FillDepts and the dictionary links fill them later.
            cboDept = p.combo("PERSON_RZBM", QStringLiteral("任职部门(*)："), {}, &lblDept);
            cboPost = p.combo("PERSON_RZGW", QStringLiteral("任职岗位："), {}, &lblPost);
            p.edit("PERSON_ZW", QStringLiteral("职务："));
            cboStatus = p.combo("PERSON_GZZT", QStringLiteral("工作状态："), {}, &lblStatus);
            p.edit("PERSON_YGXS", QStringLiteral("用工形式："));
            p.edit("PERSON_HYGZJL", QStringLiteral("行业工作经历(年)："));
            p.date("PERSON_CJGZRQ", QStringLiteral("参加工作日期："));
            p.date("PERSON_JBDWRQ", QStringLiteral("进本单位日期："));
            p.date("PERSON_PYRQ", QStringLiteral("聘用日期："));
            p.date("PERSON_QDRQ", QStringLiteral("签订日期："));
            p.date("PERSON_ZZRQ", QStringLiteral("终止日期："));
        }
        {
            PageBuilder p(pgcEmployee, QStringLiteral("教育、职称"), source);
            p.combo("PERSON_ZGXL", QStringLiteral("最高学历："), WithEmpty(Educations()));
            p.edit("PERSON_XW", QStringLiteral("学位："));
            p.edit("PERSON_BYXX", QStringLiteral("毕业学校："));
            p.date("PERSON_BYRQ", QStringLiteral("毕业日期："));
            p.edit("PERSON_ZY", QStringLiteral("专业："));
            p.edit("PERSON_ZC", QStringLiteral("职称："));
            p.edit("PERSON_ZCDJ", QStringLiteral("职称等级："));
        }
        {
            PageBuilder p(pgcEmployee, QStringLiteral("联系方式"), source);
            p.edit("PERSON_PHONE", QStringLiteral("手机："));
            p.edit("PERSON_JTDH", QStringLiteral("家庭电话："));
            p.edit("PERSON_EMAIL", QStringLiteral("电子邮件："));
            p.edit("PERSON_JZDD", QStringLiteral("居住地点："));
            p.edit("PERSON_YH", QStringLiteral("银行："));
            p.edit("PERSON_ZH", QStringLiteral("账号："));
        }
        // The department link has no dictionary sort or params of its own. Its click runs
        // OnNewDept when it is set, then reloads the list so a department just added appears.
        lnkDept = new TDictLink(lblDept, cboDept, QString(), QString(), this);
        lnkDept->OnClick = [this] {
            if (OnNewDept)
                OnNewDept();
            FillDepts();
        };
        // Lets eventFilter refill the departments whenever the drop-down is about to open.
        cboDept->installEventFilter(this);
        lnkPost =
            new TDictLink(lblPost, cboPost, QStringLiteral("员工-任职岗位"),
                          DictDialogParams(QStringLiteral("任职岗位维护"), QStringLiteral("员工-任职岗位"),
                                           QStringLiteral("岗位名称"), QStringLiteral("岗位值")),
                          this);
        lnkStatus =
            new TDictLink(lblStatus, cboStatus, QStringLiteral("员工-工作状态"),
                          DictDialogParams(QStringLiteral("工作状态维护"), QStringLiteral("员工-工作状态"),
                                           QStringLiteral("工作状态名称"), QStringLiteral("工作状态值")),
                          this);
        // Refreshes the stamp on every move to another row, not only on state changes.
        if (DataModule->dsData->dataSet())
            connect(DataModule->dsData->dataSet(), &db::ClientDataSet::currentChanged, this,
                    [this] { UpdateStamp(); });
    }
    // Runs on every Initialise, even when the pages already existed; FillDepts itself does nothing
    // while cboDept is null.
    FillDepts();
    if (lnkPost) {
        lnkPost->FillCombo();
        lnkStatus->FillCombo();
    }
    ApplyRights();
}

// Needs both the combo and a connection; the list is read for the current company id.
void TfrmEmployees_Edit::FillDepts() {
    if (cboDept && GetConnection())
        FillDeptDBCombo(cboDept, *GetConnection(), GetCompID());
}

// Refilling before the drop-down opens keeps the list current. The event always passes on to the
// base filter, so it is never consumed here.
bool TfrmEmployees_Edit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboDept && OpensDropDown(event))
        FillDepts();
    return TfrmBaseCardEdit::eventFilter(watched, event);
}

void TfrmEmployees_Edit::ApplyRights() {
    TfrmBaseCardEdit::ApplyRights();
    // Links allow editing in every mode except browse. The loop skips links that were never
    // created.
    const bool editing = EditMode != emBrowse;
    for (TDictLink* link : {lnkDept, lnkPost, lnkStatus})
        if (link)
            link->SetEditing(editing);
    UpdateStamp();
}

void TfrmEmployees_Edit::DataStateChanged() {
    TfrmBaseCardEdit::DataStateChanged();
    UpdateStamp();
}

void TfrmEmployees_Edit::UpdateStamp() {
    // Nothing to do when the base form has no stamp label.
    if (!lblStamp)
        return;
    const db::ClientDataSet* ds = DataModule ? DataModule->dsData->dataSet() : nullptr;
    // Shows the stamp only for an open, non-empty data set whose PERSON_ISMANAGER is exactly "Y"
    // after trimming. " Y " qualifies, but "y" or an empty value does not.
    if (ds && ds->active() && !ds->isEmpty() &&
        ds->value(QStringLiteral("PERSON_ISMANAGER")).toString().trimmed() == QLatin1String("Y"))
        ShowStamp(QStringLiteral("管理员"));
    else
        HideStamp();
}

#include "moc_TfrmEmployees_Edit.cpp"
