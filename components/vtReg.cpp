/*
 * Builds the registry once, on first call, as a function-local static, so it is initialized once
 * and in a fixed order; CreateComponent scans it with an exact, case-sensitive comparison of class
 * names and passes the parent to the matching factory.
 */
#include "vtReg.h"

#include "TvtButton.h"
#include "TvtFlatButton.h"
#include "TvtWebBrowser.h"

const std::vector<TvtComponentClass>& RegisteredComponents() {
    static const std::vector<TvtComponentClass> classes = [] {
        const QString page = QStringLiteral("界面控件");
        return std::vector<TvtComponentClass>{
            {page, QStringLiteral("TvtButton"),
             [](QWidget* parent) -> QWidget* { return new TvtButton(parent); }},
            {page, QStringLiteral("TvtFlatButton"),
             [](QWidget* parent) -> QWidget* { return new TvtFlatButton(parent); }},
            {page, QStringLiteral("TvtWebBrowser"),
             [](QWidget* parent) -> QWidget* { return new TvtWebBrowser(parent); }},
        };
    }();
    return classes;
}

QWidget* CreateComponent(const QString& className, QWidget* parent) {
    // The first matching entry wins; an unknown name gives nullptr and constructs nothing.
    for (const TvtComponentClass& c : RegisteredComponents())
        if (c.ClassName == className)
            return c.Create(parent);
    return nullptr;
}
