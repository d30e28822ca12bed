#pragma once

#include <QString>

class QLineEdit;

namespace dbctrls {

// The width a one-line edit needs to show text whole, as the edit measures its own room: the text,
// its text margins, two pixels each side and the cursor, the frame its style draws and its contents
// margins, plus air pixels after the text's last character.
int WidthShowingText(const QLineEdit& edit, const QString& text, int air = 1);

} // namespace dbctrls
