/*
 * Builds a form for one new vehicle type and inserts it on OK. The brand and level combos are
 * filled from two dictionaries in the constructor and refilled each time their lists open, and
 * their labels act as dictionary links through the event filter. showEvent applies PresetBrand
 * once the combos are filled. btnOKClick collects the fields, validates them with the entry's
 * Check and inserts, closing the dialog only on success.
 */
#include "TdlgVehideType_Edit.h"

#include "AssemblyUtils.h"
#include "DatabaseFailures.h"
#include "DictLinks.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "TVehicleTypeEntry.h"
#include "TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These dictionary names are shared by the combo refills and the label links, so each combo and
// its label always use the same dictionary.
const QString kVehideTypeEditBrandSort = QStringLiteral("车型品牌");
const QString kLevelSort = QStringLiteral("车型级别");

// Builds a price box ranging from 0 to 1e12, with thousands separators and right alignment; both
// price fields use it.
dbctrls::NumberBox* priceEdit(QWidget* parent, const char* name) {
    auto* edit = new dbctrls::NumberBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setRange(0, 1e12);
    edit->setGroupSeparatorShown(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TdlgVehideType_Edit::TdlgVehideType_Edit(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgVehideType_Edit"));
    resize(460, 379);
    lblCaption->setText(QStringLiteral("车型维护"));
    setWindowTitle(lblCaption->text());

    auto* form = new QWidget(pnlClient);
    auto* fields = new QFormLayout(form);
    fields->setContentsMargins(30, 20, 30, 10);
    cbxBrand = new QComboBox(form);
    cbxBrand->setObjectName(QStringLiteral("cbxBrand"));
    edtName = new QLineEdit(form);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtClass = new QLineEdit(form);
    edtClass->setObjectName(QStringLiteral("edtClass"));
    // Caps the text length of the name and series boxes to the VehicleStyle and VehicleClass
    // columns of table VehicleType, using the connection fetched here.
    dbctrls::LimitToColumn(edtName, GetConnection(), QStringLiteral("VehicleType"),
                           QStringLiteral("VehicleStyle"));
    dbctrls::LimitToColumn(edtClass, GetConnection(), QStringLiteral("VehicleType"),
                           QStringLiteral("VehicleClass"));
    cbxSort = new QComboBox(form);
    cbxSort->setObjectName(QStringLiteral("cbxSort"));
    edtMinPrice = priceEdit(form, "edtMinPrice");
    edtMaxPrice = priceEdit(form, "edtMaxPrice");
    chkInProduce = new QCheckBox(QStringLiteral("在产"), form);
    chkInProduce->setObjectName(QStringLiteral("chkInProduce"));
    // New types start as in production and on sale.
    chkInProduce->setChecked(true);
    chkInSell = new QCheckBox(QStringLiteral("在售"), form);
    chkInSell->setObjectName(QStringLiteral("chkInSell"));
    chkInSell->setChecked(true);
    lblBrand = new QLabel(QStringLiteral("车型品牌(*)："), form);
    lblBrand->setObjectName(QStringLiteral("lblBrand"));
    lblSort = new QLabel(QStringLiteral("车型级别："), form);
    lblSort->setObjectName(QStringLiteral("lblSort"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkInProduce);
    flags->addWidget(chkInSell);
    flags->addStretch(1);
    fields->addRow(lblBrand, cbxBrand);
    fields->addRow(QStringLiteral("车型名称(*)："), edtName);
    fields->addRow(QStringLiteral("车系："), edtClass);
    fields->addRow(lblSort, cbxSort);
    fields->addRow(QStringLiteral("最低价："), edtMinPrice);
    fields->addRow(QStringLiteral("最高价："), edtMaxPrice);
    fields->addRow(QString(), flags);
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);

    // Only these two labels are kept as members, because they become dictionary links and must be
    // recognised in eventFilter; the other rows take plain strings.
    for (QLabel* label : {lblBrand, lblSort}) {
        MakeDictLink(label, {});
        label->installEventFilter(this);
    }
    cbxBrand->installEventFilter(this);
    cbxSort->installEventFilter(this);
    // Filled once here so that PresetBrand can be matched in showEvent before the user ever opens
    // the list.
    RefillDictCombo(cbxBrand, kVehideTypeEditBrandSort);
    RefillDictCombo(cbxSort, kLevelSort);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
}

void TdlgVehideType_Edit::showEvent(QShowEvent* event) {
    TfrmBaseDialog2::showEvent(event);
    // An empty preset, or one not found in the list, leaves the combo's current item unchanged.
    if (!PresetBrand.isEmpty()) {
        const int index = cbxBrand->findText(PresetBrand);
        if (index >= 0)
            cbxBrand->setCurrentIndex(index);
    }
}

bool TdlgVehideType_Edit::eventFilter(QObject* watched, QEvent* event) {
    // When HandleDictLinkEvent consumes a link label event, it returns true here and further
    // handling stops.
    if (watched == lblBrand && HandleDictLinkEvent(lblBrand, kVehideTypeEditBrandSort, event))
        return true;
    if (watched == lblSort && HandleDictLinkEvent(lblSort, kLevelSort, event))
        return true;
    // The refill runs but the event is not consumed, so it still reaches the base filter and the
    // list opens with fresh entries.
    if (watched == cbxBrand && OpensDropDown(event))
        RefillDictCombo(cbxBrand, kVehideTypeEditBrandSort);
    if (watched == cbxSort && OpensDropDown(event))
        RefillDictCombo(cbxSort, kLevelSort);
    return TfrmBaseDialog2::eventFilter(watched, event);
}

void TdlgVehideType_Edit::btnOKClick() {
    db::Connection* conn = GetConnection();
    // With no connection the click does nothing and the dialog stays open.
    if (!conn)
        return;
    TVehicleTypeEntry entry;
    entry.CompID = GetCompID();
    entry.VehicleBrand = cbxBrand->currentText();
    entry.VehicleStyle = edtName->text();
    entry.VehicleClass = edtClass->text();
    entry.VehicleSort = cbxSort->currentText();
    entry.MinPrice = edtMinPrice->value();
    entry.MaxPrice = edtMaxPrice->value();
    entry.InProduce = chkInProduce->isChecked();
    entry.InSell = chkInSell->isChecked();
    // A non-empty refusal text means the entry broke a rule; the text is shown and nothing is
    // inserted.
    const QString refusal = entry.Check(*conn);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // db::Error is caught first so it gets the database-specific report; any other std::exception
    // falls through to a plain warning.
    try {
        entry.Insert(*conn);
    } catch (const db::Error& e) {
        // The dialog stays open for another try.
        ReportDatabaseError(e, conn);
        return;
    } catch (const std::exception& e) {
        // The dialog stays open for another try.
        ShowWarningBox(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after a successful insert.
    accept();
}

#include "moc_TdlgVehideType_Edit.cpp"
