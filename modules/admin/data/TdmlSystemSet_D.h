#pragma once

#include "TdmlBaseDataModule.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The company's own data (table Company) and settings (table SystemParam) as the settings window
// (function 10015) reads and writes them; every statement is limited to the company.
class TdmlSystemSet_D : public TdmlBaseDataModule {
    Q_OBJECT
public:
    struct CompanyInfo {
        qint64 CompID = 0;
        QString CompName, MainBusiness, Address, Linker, Tel, Phone, EMail;
    };
    // The words SystemParam stores for the two items of each radio group, the first item's first.
    static inline const QString kServicesFirst = QStringLiteral("项目为主");
    static inline const QString kGoodsFirst = QStringLiteral("商品为主");
    static inline const QString kPointsOnTopUp = QStringLiteral("充值");
    static inline const QString kPointsOnConsumption = QStringLiteral("消费");

    // The settings; the defaults are what a company without a row is shown.
    struct SystemParams {
        QString BusinessType = kServicesFirst;
        bool SupperStockOut = false;
        QString IntegralType = kPointsOnTopUp;
        double GenIntegral = 1;
        double ConIntegral = 10;
        bool ActivatedNewCar = false;
        bool SalerRequired = false;
        QString VNPrefix = QStringLiteral("苏A");
        QString PrintTitle;
        QString PrintFoot;
        QString LogoPath;
        bool Requisitioned = false;
    };

    explicit TdmlSystemSet_D(QObject* owner = nullptr);

    std::optional<CompanyInfo> LoadCompanyInfo();
    // Updates the company's row with the edited columns, the user's name and the server time.
    void SaveCompanyInfo(const CompanyInfo& info);
    std::optional<SystemParams> LoadSystemParams();
    // Updates the company's row, or inserts it when there is none (LogoPath is not written).
    void SaveSystemParams(const SystemParams& params);
    // Saves the picture (PNG bytes; the window encodes it) as "img/Logo.png" in the program's
    // writable data folder, replacing an earlier one, and stores that path in LogoPath (no row:
    // nothing stored). Returns the path; throws db::Error when there is no picture or the file
    // cannot be written.
    QString SaveLogo(const QByteArray& png);
    // The folder of the logo: "img" below the writable data folder.
    static QString LogoFolder();
};
