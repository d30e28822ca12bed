#pragma once

#include "TdlgRowSelector.h"

// Client or supplier picker ("客户选择器" / "供应商选择器") over table Client.
class TdlgSupplierSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgSupplierSelector(QWidget* owner = nullptr);

    // Texts, prompt and column titles of the mode.
    void SetSupplierMode(bool supplier);
    bool SupplierMode() const { return m_supplier; }
    // False ticks and locks the box that hides disabled rows; true unticks and frees it. The query
    // follows the box.
    void SetAllowDisabled(bool allow);

protected:
    TPickerQuery BuildQuery() const override;

private:
    bool m_supplier = false;
};
