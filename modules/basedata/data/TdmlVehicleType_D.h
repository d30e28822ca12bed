#pragma once

#include "TdmlBaseDBExp.h"

// Vehicle types: the company's own rows and the public rows of CompID 0 marked IsPublic "Y",
// which are listed with them but never changed or deleted. Within a company a brand holds each
// model name once.
class TdmlVehicleType_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlVehicleType_D(QObject* owner = nullptr);

    // The brand new rows get; also the list's brand filter (empty: every brand).
    QString CurrentBrand;

    // Opens (or reopens) the company's types and the public types, both limited to CurrentBrand
    // and, when the search text is not empty, to rows whose model name, brand or spell code
    // contain it.
    void Open(const QString& searchText = {});
    // New types need a brand that is selected and not disabled; shows why not and returns false.
    bool CanAddToCurrentBrand();
    // Whether the current row is a public type.
    bool IsPublicRow() const;
    // Whether the company already has another type of that model name and brand.
    bool VehicleTypeExists(const QString& style, const QString& brand, qint64 vehicleTypeId) const;

    bool CanEdit() override;
    bool CanDelete() override;
    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static const QStringList& SearchColumns();
    static constexpr const char* BrandSort = "车型品牌";
    static constexpr const char* LevelSort = "车型级别";

protected:
    virtual void FieldChanged(db::Field& field);
};
