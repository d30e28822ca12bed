/*
 * Shows the system settings window: a left bar of four entries over a stack of three pages
 * (company info, system parameters, an empty page). Clicks on the bar entries and on the logo
 * label reach the code through eventFilter. The third entry does not switch pages; it opens the
 * users function instead. The constructor builds the widgets, selects the first entry, then fills
 * both pages from TdmlSystemSet_D. The save buttons gather the widgets into the data module's
 * structs. Switch states live in switches_ and are mirrored onto the TSkinImage widgets by
 * SetSwitch.
 */
#include "TfrmSystemSet.h"

#include "AssemblyUtils.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "NumberBox.h"
#include "TSkinImage.h"
#include "TextLimit.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TfrmSystemSet::TfrmSystemSet(QWidget* owner) : TfrmBaseForm(owner) {
    setObjectName(QStringLiteral("frmSystemSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    dml = new TdmlSystemSet_D(this);
    dml->SetConnection(GetConnection());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlLeft"));
    bar->setFixedWidth(160);
    bar->setStyleSheet(QStringLiteral("#pnlLeft { background: rgb(240,243,247); }"));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 20, 0, 0);
    // The loop index is the entry number that pnlCompInfoClick gets, so these two arrays must stay
    // in step with its cases; entry 3 (清空数据) is created but hidden.
    const char* names[] = {"pnlCompInfo", "pnlSysParam", "pnlUser", "pnlClearData"};
    const char* captions[] = {"店铺信息", "系统参数", "用户管理", "清空数据"};
    for (int i = 0; i < 4; ++i) {
        auto* entry = new QFrame(bar);
        entry->setObjectName(QLatin1String(names[i]));
        entry->setFixedHeight(40);
        entry->setCursor(Qt::PointingHandCursor);
        auto* l = new QHBoxLayout(entry);
        l->setContentsMargins(24, 0, 0, 0);
        l->addWidget(new QLabel(QString::fromUtf8(captions[i]), entry));
        // Entries are plain frames, so clicks reach pnlCompInfoClick only through this filter.
        entry->installEventFilter(this);
        entry->setVisible(i != 3);
        barLayout->addWidget(entry);
        entries_.push_back(entry);
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);

    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    // Each page's save button runs its action directly; the action shows its own message on
    // success or on a database error.
    auto saveButton = [this](QWidget* page, const char* name, const std::function<void()>& action) {
        auto* button = new QPushButton(QStringLiteral("保存设置"), page);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };

    // 店铺信息
    auto* company = new QWidget(pages_);
    auto* companyForm = new QFormLayout(company);
    // Each box takes no more than the column its text is saved to (none: the company number).
    auto line = [](QWidget* page, QFormLayout* form, const char* name, const QString& caption,
                   const char* table = nullptr) {
        // Boxes with a table are limited to that column's length, e.g. "edtVNPrefix" becomes
        // column "VNPrefix" of SystemParam.
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        auto* edit = new QLineEdit(page);
        edit->setMinimumWidth(360);
        edit->setObjectName(QLatin1String(name));
        form->addRow(caption, edit);
        if (table) // the column is the box's name without its "edt"
            dbctrls::LimitToColumn(edit, GetConnection(), QLatin1String(table), QLatin1String(name + 3));
        return edit;
    };
    edtCompID = line(company, companyForm, "edtCompID", QStringLiteral("企业号："));
    // The company number is read-only and SaveCompanyInfo never reads it back.
    edtCompID->setReadOnly(true);
    edtCompName = line(company, companyForm, "edtCompName", QStringLiteral("店铺名称："), "Company");
    edtMainBusiness = line(company, companyForm, "edtMainBusiness", QStringLiteral("行业："), "Company");
    edtAddress = line(company, companyForm, "edtAddress", QStringLiteral("企业地址："), "Company");
    edtLinker = line(company, companyForm, "edtLinker", QStringLiteral("联系人："), "Company");
    edtTel = line(company, companyForm, "edtTel", QStringLiteral("固定电话："), "Company");
    edtPhone = line(company, companyForm, "edtPhone", QStringLiteral("手机号码："), "Company");
    edtEMail = line(company, companyForm, "edtEMail", QStringLiteral("常用邮箱："), "Company");
    companyForm->addRow(QString(), saveButton(company, "imgSaveCompInfo", [this] { SaveCompanyInfo(); }));
    pages_->addWidget(company);

    // 系统参数
    auto* params = new QWidget(pages_);
    auto* paramsForm = new QFormLayout(params);
    // The two radios get button IDs 0 and 1, and the first is checked, so the group always has a
    // checked button until LoadSystemParams picks one.
    auto radios = [&](const char* first, const char* second) {
        auto* group = new QButtonGroup(params);
        auto* row = new QWidget(params);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        int id = 0;
        for (const char* caption : {first, second}) {
            auto* radio = new QRadioButton(QString::fromUtf8(caption), row);
            group->addButton(radio, id++);
            rowLayout->addWidget(radio);
        }
        group->button(0)->setChecked(true);
        return std::make_pair(group, row);
    };
    auto [business, businessRow] = radios("项目为主项目为主", "商品销售为主");
    rgBusinessType = business;
    paramsForm->addRow(QStringLiteral("公司主营业务类型"), businessRow);
    // A switch's index is its position in Switches, so the order of the addSwitch calls must match
    // SetSwitch(0..3) in LoadSystemParams and switches_[0..3] in SaveSystemParams: 0 stock-out, 1
    // new card, 2 sales adviser, 3 requisition.
    auto addSwitch = [&](const QString& caption) {
        auto* image = new TSkinImage(params);
        const int index = int(Switches.size());
        image->setObjectName(QStringLiteral("imgSwitch%1").arg(index));
        image->setFixedSize(66, 22);
        LoadSkinImage(image, QStringLiteral("on_off"), TSkinImage::Glyph::None);
        image->setCursor(Qt::PointingHandCursor);
        connect(image, &TSkinImage::clicked, this, [this, index] { ToggleSwitch(index); });
        paramsForm->addRow(caption, image);
        Switches.push_back(image);
    };
    addSwitch(QStringLiteral("是否允许超库存出库"));
    auto [integral, integralRow] = radios("充值时生成积分", "消费时生成积分");
    rgIntegralType = integral;
    paramsForm->addRow(QStringLiteral("积分生成方式"), integralRow);
    auto number = [&](const char* name, double value) {
        auto* spin = new dbctrls::NumberBox(params);
        spin->setObjectName(QLatin1String(name));
        // Range 0 to 1000000; the starting values 1 and 10 are overwritten by LoadSystemParams.
        spin->setRange(0, 1000000);
        spin->setValue(value);
        return spin;
    };
    edtGenIntegral = number("edtGenIntegral", 1);
    edtConIntegral = number("edtConIntegral", 10);
    auto numberRow = [&](const QString& before, dbctrls::NumberBox* spin, const QString& after) {
        auto* row = new QWidget(params);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(before, row));
        l->addWidget(spin);
        l->addWidget(new QLabel(after, row));
        l->addStretch(1);
        return row;
    };
    paramsForm->addRow(QStringLiteral("生成积分"), numberRow(QStringLiteral("充值或消费1元增加"),
                                                             edtGenIntegral, QStringLiteral("积分")));
    paramsForm->addRow(QStringLiteral("消费积分"), numberRow(QStringLiteral("消费积分时"), edtConIntegral,
                                                             QStringLiteral("个积分抵1元")));
    addSwitch(QStringLiteral("新卡办卡后是否立即开卡"));
    addSwitch(QStringLiteral("新办卡或结算时销售顾问是否必须填写"));
    edtVNPrefix = line(params, paramsForm, "edtVNPrefix", QStringLiteral("车牌号默认前缀"), "SystemParam");
    // The prefix is overwritten when LoadSystemParams runs at the end of the constructor, even
    // when the load fails and the default struct is used.
    edtVNPrefix->setText(QStringLiteral("苏A"));
    edtPrintTitle = line(params, paramsForm, "edtPrintTitle", QStringLiteral("小票标题"), "SystemParam");
    memPrintFoot = new QPlainTextEdit(params);
    memPrintFoot->setObjectName(QStringLiteral("memPrintFoot"));
    // The footer box gets the same column limit as the line boxes, on PrintFoot of SystemParam.
    dbctrls::LimitToColumn(memPrintFoot, GetConnection(), QStringLiteral("SystemParam"),
                           QStringLiteral("PrintFoot"));
    memPrintFoot->setFixedHeight(60);
    paramsForm->addRow(QStringLiteral("小票脚注"), memPrintFoot);
    // The caption stays until ShowLogo sets a pixmap; clicks go through eventFilter to
    // imgLogoClick.
    imgLogo = new QLabel(QStringLiteral("单击添加新图片..."), params);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setMinimumHeight(64);
    imgLogo->installEventFilter(this);
    paramsForm->addRow(QStringLiteral("公司商标"), imgLogo);
    addSwitch(QStringLiteral("只有领料才能施工审核"));
    paramsForm->addRow(QString(), saveButton(params, "btnSaveSysParam", [this] { SaveSystemParams(); }));
    pages_->addWidget(params);
    // Entry 3 maps to this third page (index 2), because entry 2 has no page.
    pages_->addWidget(new QWidget(pages_)); // 清空数据: empty
    pages_->setCurrentIndex(0);

    // Replaceable so that the file choice can be supplied without a dialog; the filter offers only
    // PNG files.
    ChooseLogoFile = [this] { return files::chooseOpenFile(this, QString(), QStringLiteral("PNG(*.png)")); };
    // With -1 the first call below is not skipped as the current entry, so entry 0 gets its
    // selected style.
    selected_ = -1;
    pnlCompInfoClick(0);
    LoadCompanyInfo();
    LoadSystemParams();
}

void TfrmSystemSet::pnlCompInfoClick(int entry) {
    if (entry == 2) {
        // Entry 2 opens function 10001 with all four rights set to "Y" as compact JSON; it neither
        // changes the selection nor restyles the bar.
        QJsonObject rights{{QStringLiteral("CanEdit"), QStringLiteral("Y")},
                           {QStringLiteral("CanInsert"), QStringLiteral("Y")},
                           {QStringLiteral("CanDelete"), QStringLiteral("Y")},
                           {QStringLiteral("CanPrint"), QStringLiteral("Y")}};
        OpenFunctionWithRight(10001, QString::fromUtf8(QJsonDocument(rights).toJson(QJsonDocument::Compact)));
        return;
    }
    // Clicking the current entry does nothing.
    if (entry == selected_)
        return;
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->setStyleSheet(int(i) == entry
                                       ? QStringLiteral("QFrame { background: white; border-left: 4px solid "
                                                        "rgb(0,122,204); } QLabel { color: rgb(0,122,204); "
                                                        "font-weight: bold; border: none; }")
                                       : QStringLiteral("QFrame { background: transparent; } QLabel { color: "
                                                        "black; border: none; }"));
    selected_ = entry;
    // Entries 0 and 1 show pages 0 and 1; entry 3 shows page 2.
    pages_->setCurrentIndex(entry == 3 ? 2 : entry);
}

void TfrmSystemSet::LoadCompanyInfo() {
    const auto info = dml->LoadCompanyInfo();
    // When the data module returns nothing, the boxes keep their current text.
    if (!info)
        return;
    edtCompID->setText(QString::number(info->CompID));
    edtCompName->setText(info->CompName);
    edtMainBusiness->setText(info->MainBusiness);
    edtAddress->setText(info->Address);
    edtLinker->setText(info->Linker);
    edtTel->setText(info->Tel);
    edtPhone->setText(info->Phone);
    edtEMail->setText(info->EMail);
}

void TfrmSystemSet::SaveCompanyInfo() {
    TdmlSystemSet_D::CompanyInfo info;
    info.CompName = edtCompName->text();
    info.MainBusiness = edtMainBusiness->text();
    info.Address = edtAddress->text();
    info.Linker = edtLinker->text();
    info.Tel = edtTel->text();
    info.Phone = edtPhone->text();
    info.EMail = edtEMail->text();
    // On a database error the error is reported and the success message is skipped.
    try {
        dml->SaveCompanyInfo(info);
    } catch (const db::Error& e) {
        ReportDatabaseError(e, GetConnection(), QStringLiteral("店铺信息保存出错，请稍后再试!"));
        return;
    }
    ShowInfoBox(QStringLiteral("店铺信息已保存！"));
}

// Keeps the stored flag and the image's position in step; ToggleSwitch flips the stored flag, not
// the image.
void TfrmSystemSet::SetSwitch(int index, bool on) {
    switches_[size_t(index)] = on;
    Switches[size_t(index)]->SetCentered(on);
}

void TfrmSystemSet::ToggleSwitch(int index) {
    SetSwitch(index, !switches_[size_t(index)]);
}

void TfrmSystemSet::ShowLogo(const QImage& picture) {
    QImage shown = picture;
    // Only pictures taller than 64 pixels are scaled, to height 64 with the width kept in
    // proportion: 300x128 becomes (300/128)*64 = 150 by 64. The width is truncated by the int
    // cast.
    if (picture.height() > 64)
        shown = picture.scaled(int(double(picture.width()) / picture.height() * 64), 64,
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    imgLogo->setPixmap(QPixmap::fromImage(shown));
}

void TfrmSystemSet::LoadSystemParams() {
    // A failed load falls back to a default-built struct, so every widget is still set.
    const TdmlSystemSet_D::SystemParams p = dml->LoadSystemParams().value_or(TdmlSystemSet_D::SystemParams{});
    // Only kServicesFirst selects the first radio; any other stored value selects the second. The
    // integral type follows the same rule.
    rgBusinessType->button(p.BusinessType == TdmlSystemSet_D::kServicesFirst ? 0 : 1)->setChecked(true);
    rgIntegralType->button(p.IntegralType == TdmlSystemSet_D::kPointsOnTopUp ? 0 : 1)->setChecked(true);
    SetSwitch(0, p.SupperStockOut);
    SetSwitch(1, p.ActivatedNewCar);
    SetSwitch(2, p.SalerRequired);
    SetSwitch(3, p.Requisitioned);
    edtGenIntegral->setValue(p.GenIntegral);
    edtConIntegral->setValue(p.ConIntegral);
    edtVNPrefix->setText(p.VNPrefix);
    edtPrintTitle->setText(p.PrintTitle);
    memPrintFoot->setPlainText(p.PrintFoot);
    // The logo is shown only when a path is stored, the file exists and it decodes; otherwise the
    // label keeps its text.
    if (!p.LogoPath.isEmpty() && QFile::exists(p.LogoPath)) {
        const QImage logo(p.LogoPath);
        if (!logo.isNull())
            ShowLogo(logo);
    }
}

void TfrmSystemSet::SaveSystemParams() {
    TdmlSystemSet_D::SystemParams p;
    // Any checked ID other than 1 is saved as kServicesFirst or kPointsOnTopUp.
    p.BusinessType =
        rgBusinessType->checkedId() == 1 ? TdmlSystemSet_D::kGoodsFirst : TdmlSystemSet_D::kServicesFirst;
    p.IntegralType = rgIntegralType->checkedId() == 1 ? TdmlSystemSet_D::kPointsOnConsumption
                                                      : TdmlSystemSet_D::kPointsOnTopUp;
    p.SupperStockOut = switches_[0];
    p.ActivatedNewCar = switches_[1];
    p.SalerRequired = switches_[2];
    p.Requisitioned = switches_[3];
    p.GenIntegral = edtGenIntegral->value();
    p.ConIntegral = edtConIntegral->value();
    p.VNPrefix = edtVNPrefix->text();
    p.PrintTitle = edtPrintTitle->text();
    p.PrintFoot = memPrintFoot->toPlainText();
    try {
        dml->SaveSystemParams(p);
    } catch (const db::Error& e) {
        ReportDatabaseError(e, GetConnection(), QStringLiteral("系统参数保存出错，请稍后再试!"));
        return;
    }
    ShowInfoBox(QStringLiteral("系统参数已保存！"));
}

void TfrmSystemSet::imgLogoClick() {
    const QString file = ChooseLogoFile ? ChooseLogoFile() : QString();
    // An empty name (the chooser cancelled) leaves the logo unchanged.
    if (file.isEmpty())
        return;
    const QImage picture(file);
    if (picture.isNull()) {
        ShowInfoBox(QStringLiteral("无法读取图片文件：%1").arg(file));
        return;
    }
    // The picture is shown before it is saved, so it stays on screen even when the save fails.
    ShowLogo(picture);
    try {
        // Whatever file was chosen is re-encoded as PNG in memory before it goes to the data
        // module.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        dml->SaveLogo(png);
    } catch (const db::Error& e) {
        ReportDatabaseError(e, GetConnection());
    }
}

bool TfrmSystemSet::eventFilter(QObject* watched, QEvent* event) {
    // Only left-button releases on an entry or the logo are consumed; all other events go to the
    // base filter.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (watched == entries_[i]) {
                pnlCompInfoClick(int(i));
                return true;
            }
        if (watched == imgLogo) {
            imgLogoClick();
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

#include "moc_TfrmSystemSet.cpp"
