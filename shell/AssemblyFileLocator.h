#pragma once

#include <QString>

// Where a module's library file lies: "<program folder>/Assembly/<ID>.ass". An ID is a plain name
// (ASCII letters, digits, '_'), so it can never lead out of that folder. Linux file names are case
// sensitive while IDs are matched without regard to case: the name as the ID spells it wins, else
// the one file of the folder whose name equals it without regard to case (the first in name
// order when several do).
class AssemblyFileLocator {
public:
    static bool IsPlainName(const QString& id);
    // Absolute path of the module file; empty when the ID is not a plain name or no file matches.
    static QString Find(const QString& programFolder, const QString& id);
};
