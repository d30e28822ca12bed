#pragma once

#include <QString>

class QWidget;

// The one way the program asks the clerk for a file (an import, an export, the shop's logo, a module,
// a PDF). Every dialog is Qt's own, never the desktop's, and its list tells a file's icon and type by
// its name alone: listing a folder opens none of its files. A process's locks on a file go when it
// closes any descriptor of that file, so a dialog that read the files of the embedded database's
// folder would leave the database unguarded. For the same reason the database's own files are
// refused in words, and the dialog stays open with what was typed.
namespace files {

// An existing file to read, in folder (empty: the current one), of one of filter's types
// ("Excel文件 (*.xls);;…"); empty when the clerk cancels.
QString chooseOpenFile(QWidget* parent, const QString& folder, const QString& filter);
// A file to write, proposed (a folder and a name), with filter's types: the name typed, with the chosen
// type's suffix added unless it ends in one of that type's suffixes. That file is the one refused as
// the database's and the one a question asks about before it is written over; the caller writes
// exactly the path returned. Empty when the clerk cancels.
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& proposed, const QString& filter);

} // namespace files
