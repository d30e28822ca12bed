#pragma once

#include "TdlgRowSelector.h"

// "材料号选择": the company's material numbers with their goods, by goods class, for the material
// lines of work orders.
class TdlgMaterialSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgMaterialSelector(QWidget* owner = nullptr);

    // False ticks and locks the box that hides disabled material numbers.

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;
};

// The material picker: a non-empty text is searched for at once. The chosen material numbers as
// {"Records":[...]} (MaterialID, InvCode, InvName among them), or empty text.
QString SelectMaterials(const QString& text, bool multiSelect, bool showDisabled);
