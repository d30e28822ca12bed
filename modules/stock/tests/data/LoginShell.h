/*
 * Answers the IClientShell calls for tests: GetValue looks the upper-cased name up in the public
 * values map, and every other call does nothing or returns null or empty.
 */
#pragma once

#include "IClientShell.h"

#include <QMap>
#include <QObject>

// The logged-in user's shop and depot, as the shell tells them.
class LoginShell : public QObject, public IClientShell {
    Q_OBJECT
    Q_INTERFACES(IClientShell)
public:
    QMap<QString, QString> values;
    void OpenModule(int, const QString&) override {}
    void AddFormTab(QWidget*, double) override {}
    QWidget* GetMainForm() override { return nullptr; }
    void ActivateTab(QWidget*, double) override {}
    QByteArray GetResourceStream(const QString&, const QString&, const QString&) override { return {}; }
    // Keys must be stored upper case to be found; a missing key or the second argument yields
    // nothing.
    QString GetValue(const QString& name, const QString&) override { return values.value(name.toUpper()); }
};
