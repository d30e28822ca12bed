#pragma once

#include "TdlgRowSelector.h"

class QPushButton;

// "销售项目选择": sales items of the company by class; "新增项目" creates one without leaving.
class TdlgServiceSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgServiceSelector(QWidget* owner = nullptr);

    // False ticks and locks "不显示停用项目"; true unticks and frees it.
    void btnInsertServiceClick();

    QPushButton* btnInsertService = nullptr;

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;
};

// The sales-item picker: the chosen items as {"Records":[...]}, or empty text when nothing was
// chosen or the picker was cancelled.
QString SelectServices(const QString& text, bool multiSelect, bool showDisabled);
