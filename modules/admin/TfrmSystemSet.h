#pragma once

#include "TdmlSystemSet_D.h"
#include "TfrmBaseForm.h"

#include <QImage>
#include <functional>
#include <vector>

class QButtonGroup;
namespace dbctrls {
class NumberBox;
}
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class TSkinImage;

// The company and system settings (function 10015): a left bar ("店铺信息", "系统参数", "用户管理"
// which opens the users window) and the pages of the company's data and of its settings, each
// with its own "保存设置".
class TfrmSystemSet : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmSystemSet(QWidget* owner = nullptr);

    void LoadCompanyInfo();
    void SaveCompanyInfo();
    void LoadSystemParams();
    void SaveSystemParams();
    // Chooses a logo picture (the dialog is replaceable for tests) and stores it.
    void imgLogoClick();
    // 0 店铺信息, 1 系统参数, 2 用户管理, 3 清空数据.
    void pnlCompInfoClick(int entry);
    int SelectedEntry() const { return selected_; }

    std::function<QString()> ChooseLogoFile;
    TdmlSystemSet_D* dml = nullptr;

    QLineEdit* edtCompID = nullptr;
    QLineEdit* edtCompName = nullptr;
    QLineEdit* edtMainBusiness = nullptr;
    QLineEdit* edtAddress = nullptr;
    QLineEdit* edtLinker = nullptr;
    QLineEdit* edtTel = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLineEdit* edtEMail = nullptr;
    QButtonGroup* rgBusinessType = nullptr;
    QButtonGroup* rgIntegralType = nullptr;
    dbctrls::NumberBox* edtGenIntegral = nullptr;
    dbctrls::NumberBox* edtConIntegral = nullptr;
    QLineEdit* edtVNPrefix = nullptr;
    QLineEdit* edtPrintTitle = nullptr;
    QPlainTextEdit* memPrintFoot = nullptr;
    QLabel* imgLogo = nullptr;
    // Switches: 0 SupperStockOut, 1 ActivatedNewCar, 2 SalerRequired, 3 Requisitioned.
    std::vector<TSkinImage*> Switches;
    bool SwitchOn(int index) const { return switches_[size_t(index)]; }
    void ToggleSwitch(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLogo(const QImage& picture);
    void SetSwitch(int index, bool on);
    std::vector<QFrame*> entries_;
    QStackedWidget* pages_ = nullptr;
    std::array<bool, 4> switches_{};
    int selected_ = 0;
};
