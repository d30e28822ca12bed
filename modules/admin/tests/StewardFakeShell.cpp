/*
 * Implements the fake shell's non-inline members: deleting the windows it opened, opening a
 * function's window from the assemblies it was given, and looking up values by upper-case name
 * with an optional parameter suffix. OpenModule fills windows, and the destructor empties them.
 */
#include "StewardFakeShell.h"

#include "IModuleForm.h"
#include "TAssembly.h"

// Deletion goes through QPointer, so a window already destroyed elsewhere reads as null, and
// deleting null does nothing.
StewardFakeShell::~StewardFakeShell() {
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

// The call is recorded before any lookup, even when no assembly has a window for the id. Only the
// first entry with a FormClass is opened, and it gets every right.
void StewardFakeShell::OpenModule(int moduleId, const QString& param) {
    opened.append({moduleId, param});
    for (TAssembly* a : assemblies) {
        TAssemblyModule* entry = a->FindModule(moduleId);
        if (!entry || !entry->FormClass)
            continue;
        QWidget* form = entry->FormClass(this);
        entry->Form = form;
        form->setProperty("Tag", moduleId);
        form->setWindowTitle(entry->Caption);
        if (auto* moduleForm = qobject_cast<IModuleForm*>(form)) {
            moduleForm->SetRightsAndParams(
                QStringLiteral(
                    R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"),
                param);
            moduleForm->Initialise();
        }
        form->show();
        windows.push_back(form);
        return;
    }
}

// With name "moduleoperateright" and param "10001", the key "MODULEOPERATERIGHT:10001" is tried
// first, then "MODULEOPERATERIGHT".
QString StewardFakeShell::GetValue(const QString& name, const QString& param) {
    const QString key = name.toUpper();
    if (!param.isEmpty() && values.contains(key + QLatin1Char(':') + param))
        return values.value(key + QLatin1Char(':') + param);
    return values.value(key);
}

#include "moc_StewardFakeShell.cpp"
