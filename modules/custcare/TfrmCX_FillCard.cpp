/*
 * Lists card sales and top-ups for a period through the member-list report base. The constructor
 * builds the option strip (card-type radios, the 类型 combo, period and search) and the grid
 * columns, and Initialise sets the combo from the entry parameters. Query turns the combo and
 * radios into CardSalesOptions and opens the statement CardSalesStatement builds for the
 * connection's dialect. Changing the combo renames the date caption and two column titles through
 * ApplyCaptions, then runs the query again.
 */
#include "TfrmCX_FillCard.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "TPeriodBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TfrmCX_FillCard::TfrmCX_FillCard(QWidget* owner) : TfrmMemberListReport(owner, false) {
    setObjectName(QStringLiteral("frmCX_FillCard"));
    setWindowTitle(QStringLiteral("售卡充值统计"));
    ReadsEntryParams = true;
    // Radio ids follow the list order: 0 项目卡, 1 金额卡, 2 所有类型. Id 2 starts checked, and every choice
    // reruns the query.
    chkCardType =
        AddOptionRadios({QStringLiteral("项目卡"), QStringLiteral("金额卡"), QStringLiteral("所有类型")}, 2,
                        QStringLiteral("chkCardType"), [this] { btnQuery2Click(); });
    OptionsLayout->addWidget(new QLabel(QStringLiteral("类型："), pnlCXTJ));
    cbxStyle = new QComboBox(pnlCXTJ);
    cbxStyle->setObjectName(QStringLiteral("cbxStyle"));
    // A fixed list: no other text can be chosen.
    cbxStyle->setEditable(false);
    cbxStyle->addItems({QStringLiteral("请选择"), QStringLiteral("售卡"), QStringLiteral("充值")});
    OptionsLayout->addWidget(cbxStyle);
    connect(cbxStyle, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { cbxStyleChange(); }); });
    AddReportPeriod(QStringLiteral("日期范围："));
    // Takes the layout item just before cbxOrderDate as the date caption so ApplyCaptions can
    // rename it. qobject_cast gives null if that item is not a QLabel, so the period box and its
    // label must stay next to each other in ConditionLayout.
    lblDate =
        qobject_cast<QLabel*>(ConditionLayout->itemAt(ConditionLayout->indexOf(cbxOrderDate) - 1)->widget());
    lblDate->setObjectName(QStringLiteral("lblDate"));
    AddReportSearch(QStringLiteral("请输入卡号、车牌号、客户名称或手机号，然后回车"));
    AddQueryButton();

    grdEdit->columns()->clear();
    // Footers: a 记录数： caption under CardNumber with the row count beside it under CardName, and
    // 合计： under CardDate ahead of the two amount columns.
    AddColumn(QStringLiteral("CardNumber"), QStringLiteral("卡号"), 100)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100)
        ->setFooter({grid::FooterKind::Count, {}});
    AddColumn(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"), 90);
    AddColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 100);
    AddColumn(QStringLiteral("MobilePhone"), QStringLiteral("手机号"), 100);
    AddColumn(QStringLiteral("CardDate"), QStringLiteral("日期"), 130)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("TotalSum"), QStringLiteral("应收金额"), 90, true);
    AddColumn(QStringLiteral("CardSum"), QStringLiteral("实收金额"), 90, true);
    AddColumn(QStringLiteral("CardType"), QStringLiteral("卡类型"), 70);
    AddColumn(QStringLiteral("Type"), QStringLiteral("类型"), 60);
    AddColumn(QStringLiteral("ClientNumber"), QStringLiteral("客户编码"), 80)->setVisible(false);
}

void TfrmCX_FillCard::Initialise() {
    {
        // Blocks the combo's signals so the index changes below do not call cbxStyleChange, which
        // would run the query before the base Initialise. ApplyCaptions is called by hand instead.
        const QSignalBlocker quiet(cbxStyle);
        cbxStyle->setCurrentIndex(0);
        if (GetParam(QStringLiteral("CardFilled")) == QLatin1String("Y"))
            cbxStyle->setCurrentIndex(2);
        // Tested after CardFilled, so NewCard wins when both are Y: both Y ends on index 1 (售卡).
        if (GetParam(QStringLiteral("NewCard")) == QLatin1String("Y"))
            cbxStyle->setCurrentIndex(1);
    }
    ApplyCaptions();
    TfrmMemberListReport::Initialise();
}

CardSalesOptions::Kind TfrmCX_FillCard::Listed() const {
    // Index 0 (请选择) and -1 (nothing selected) both fall to All.
    switch (cbxStyle->currentIndex()) {
    case 1:
        return CardSalesOptions::Sales;
    case 2:
        return CardSalesOptions::TopUps;
    default:
        return CardSalesOptions::All;
    }
}

void TfrmCX_FillCard::ApplyCaptions() {
    const CardSalesOptions::Kind kind = Listed();
    const bool sales = kind == CardSalesOptions::Sales;
    const bool all = kind == CardSalesOptions::All;
    // Example: index 2 gives TopUps, so the label reads 充值日期：, CardDate reads 充值日期 and TotalSum
    // reads 充值金额. All restores the constructor's titles.
    lblDate->setText(all     ? QStringLiteral("日期范围：")
                     : sales ? QStringLiteral("办卡日期：")
                             : QStringLiteral("充值日期："));
    // find relies on the column names added in the constructor, so renaming those columns needs
    // the same change here.
    grdEdit->columns()
        ->find(QStringLiteral("CardDate"))
        ->setTitle(all     ? QStringLiteral("日期")
                   : sales ? QStringLiteral("办卡日期")
                           : QStringLiteral("充值日期"));
    grdEdit->columns()
        ->find(QStringLiteral("TotalSum"))
        ->setTitle(all     ? QStringLiteral("应收金额")
                   : sales ? QStringLiteral("办卡金额")
                           : QStringLiteral("充值金额"));
}

void TfrmCX_FillCard::cbxStyleChange() {
    ApplyCaptions();
    btnQuery2Click();
}

void TfrmCX_FillCard::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    // Gives the grid fixed choice lists for the Type and CardType fields, compared
    // case-insensitively. values and items get the same texts, and any other field name leaves
    // both lists untouched.
    if (fieldName.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0)
        values = items = {QStringLiteral("售卡"), QStringLiteral("充值")};
    else if (fieldName.compare(QLatin1String("CardType"), Qt::CaseInsensitive) == 0)
        values = items = {QStringLiteral("项目卡"), QStringLiteral("金额卡")};
}

void TfrmCX_FillCard::Query(int mode) {
    // The base query runs first. Nothing more happens while SettingUp is set or when there is no
    // connection.
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (SettingUp || !conn)
        return;
    CardSalesOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    o.Listed = Listed();
    const int type = chkCardType->checkedId();
    // Radio id 0 or 1 names the card type; 2 (所有类型) or -1 leaves CardType empty.
    o.CardType = type == 0 ? QStringLiteral("项目卡") : type == 1 ? QStringLiteral("金额卡") : QString();
    OpenStatement(CardSalesStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_FillCard.cpp"
