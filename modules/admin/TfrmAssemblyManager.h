#pragma once

#include "TfrmBaseGrid.h"

#include <functional>

class TdmlAssemblyManager_D;
namespace grid {
class DBGrid;
}

// Module installation (function 10005, "部件管理"): the installed modules, the functions of the
// selected one, and "新增(F2)" which installs a module file of the program's Assembly folder.
class TfrmAssemblyManager : public TfrmBaseGrid {
    Q_OBJECT
public:
    explicit TfrmAssemblyManager(QWidget* owner = nullptr);

    void Query(int mode) override;
    void btnNewClick() override;
    void btnEditClick() override {}
    void ApplyRights() override;
    // The folder the file dialog opens and installations come from.
    static QString AssemblyFolder();

    // The file dialog; tests replace it.
    std::function<QString()> ChooseFile;
    TdmlAssemblyManager_D* dml = nullptr;
    grid::DBGrid* grdModule = nullptr;
};
