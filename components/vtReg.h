#pragma once

#include "vtVCLExport.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// The package's controls by class name, under the palette page "界面控件": what a form
// description or a designer needs to create them without knowing the classes.
struct TvtComponentClass {
    QString Page;
    QString ClassName;
    std::function<QWidget*(QWidget* parent)> Create;
};

VTVCL_EXPORT const std::vector<TvtComponentClass>& RegisteredComponents();
// A new control of that class, or none for a class the package does not register.
VTVCL_EXPORT QWidget* CreateComponent(const QString& className, QWidget* parent = nullptr);
