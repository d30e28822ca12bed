#pragma once

#include <QString>

// The logged-in user's rights on a function, asked of the shell.

// Whether the logged-in user may use a function: a manager always, another user with its
// "ModuleRight"; otherwise the rights message is shown. False without a shell.
bool MayUseFunction(int functionId);
// The logged-in user's own rights text of a function (the shell's "ModuleOperateRight"), for a
// window that one function opens on behalf of another; empty without a shell.
QString UserFunctionRights(int functionId);
