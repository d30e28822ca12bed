#pragma once

#include "IClientShell.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

// A main window offering the shell's interface: fixed values by upper-case name, and a record of
// the functions it was asked to open.
class BasisFakeShell : public QWidget, public IClientShell {
    Q_OBJECT
    Q_INTERFACES(IClientShell)
public:
    QHash<QString, QString> values;
    QList<QPair<int, QString>> opened;

    void OpenModule(int moduleId, const QString& param) override;
    void AddFormTab(QWidget*, double) override {}
    QWidget* GetMainForm() override { return this; }
    void ActivateTab(QWidget*, double) override {}
    QByteArray GetResourceStream(const QString&, const QString&, const QString&) override { return {}; }
    QString GetValue(const QString& name, const QString& param) override;
};
