/*
 * Records each OpenModule request in order and answers GetValue from values by the upper-cased
 * name, ignoring param; unknown names give an empty string.
 */
#include "BasisFakeShell.h"

void BasisFakeShell::OpenModule(int moduleId, const QString& param) {
    opened.append({moduleId, param});
}

QString BasisFakeShell::GetValue(const QString& name, const QString&) {
    return values.value(name.toUpper());
}

#include "moc_BasisFakeShell.cpp"
