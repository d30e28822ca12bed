#pragma once

#include <QString>

// The installation's settings file, settings.ini beside the program (VT_SETTINGS may name another).
// Values that must be changeable without a rebuild live there, each with a built-in default:
//   [Layout] ScrambleKey  - 16 hexadecimal digits, the byte mask of the grid column scheme files
//   [Digest] C1, C2       - the constants of the password digest
QString AppSettingsPath();
// Reads the file and installs its values; a missing file or a malformed value keeps the built-in
// default. Returns the problems met, one line each, for the caller to report.
QStringList LoadAppSettings(const QString& path = AppSettingsPath());
