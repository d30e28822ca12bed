#pragma once

#include "IClientShell.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <vector>

class TAssembly;

// A main window offering the shell's interface: fixed values by upper-case name, a record of the
// functions it was asked to open, and, when given descriptors, the opening of their windows
// offscreen as the shell does (dialogs are shown, not run).
class StewardFakeShell : public QWidget, public IClientShell {
    Q_OBJECT
    Q_INTERFACES(IClientShell)
public:
    QHash<QString, QString> values;
    QList<QPair<int, QString>> opened;
    std::vector<TAssembly*> assemblies;
    std::vector<QPointer<QWidget>> windows;

    ~StewardFakeShell() override;

    void OpenModule(int moduleId, const QString& param) override;
    void AddFormTab(QWidget*, double) override {}
    QWidget* GetMainForm() override { return this; }
    void ActivateTab(QWidget*, double) override {}
    QByteArray GetResourceStream(const QString&, const QString&, const QString&) override { return {}; }
    QString GetValue(const QString& name, const QString& param) override;
};
