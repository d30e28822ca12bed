#pragma once

#include <QString>

// Who may run a function, and with which rights, as the shell answers for the logged-in user.

// A manager may run every function; anyone else needs the right to use it (the shell's
// "ModuleRight"). Without it the information box shows the rights message and the answer is false;
// without a shell the answer is false.
bool MayRunFunction(int functionId);

// The logged-in user's own rights text of a function (the shell's "ModuleOperateRight"): what a
// window of that function gets when another window opens it on the user's behalf. Empty without
// a shell.
QString OwnFunctionRights(int functionId);
