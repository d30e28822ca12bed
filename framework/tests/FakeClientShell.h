#pragma once

#include "IClientShell.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

// A main window that offers the shell's interface with fixed login values and records what it is
// asked to open.
class FakeClientShell : public QWidget, public IClientShell {
    Q_OBJECT
    Q_INTERFACES(IClientShell)
public:
    // Values by upper-case name; "MODULERIGHT" answers from moduleRights by function ID;
    // "MODULEOPERATERIGHT" from "MODULEOPERATERIGHT:<function ID>" when that is set.
    QHash<QString, QString> values;
    QHash<QString, QString> moduleRights;
    QList<QPair<int, QString>> opened;

    void OpenModule(int moduleId, const QString& param) override { opened.append({moduleId, param}); }
    void AddFormTab(QWidget*, double) override {}
    QWidget* GetMainForm() override { return this; }
    void ActivateTab(QWidget*, double) override {}
    QByteArray GetResourceStream(const QString&, const QString&, const QString&) override { return {}; }
    QString GetValue(const QString& name, const QString& param) override {
        const QString key = name.toUpper();
        if (key == QLatin1String("MODULERIGHT"))
            return moduleRights.value(param);
        const QString withParam = key + QLatin1Char(':') + param;
        if (!param.isEmpty() && values.contains(withParam))
            return values.value(withParam);
        return values.value(key);
    }
};
