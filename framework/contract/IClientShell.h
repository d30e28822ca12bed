#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

// The shell's interface for modules, implemented by the main window. Module code finds it with
// qobject_cast on the shell window and uses OpenModule and GetValue.
class IClientShell {
public:
    virtual ~IClientShell() = default;

    // Opens a function with a parameter JSON text; the shell checks and refuses.
    virtual void OpenModule(int moduleId, const QString& param) = 0;
    // Docks a window as a tab.
    virtual void AddFormTab(QWidget* form, double moduleId) = 0;
    virtual QWidget* GetMainForm() = 0;
    virtual void ActivateTab(QWidget* form, double moduleId) = 0;
    // The bytes of a skin image from the skin library; empty when there is none.
    virtual QByteArray GetResourceStream(const QString& library, const QString& name,
                                         const QString& type) = 0;
    // Values of the logged-in user and shop; names compared case-insensitively, empty for others.
    virtual QString GetValue(const QString& name, const QString& param) = 0;
};

#define IClientShell_iid "{CAC4CF09-954D-473E-9B38-1C99DA80235A}"
Q_DECLARE_INTERFACE(IClientShell, IClientShell_iid)
