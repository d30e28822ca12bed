/*
 * Cuts a SQL script into statements in one left-to-right scan. Each character is copied into the
 * current statement, and the statement ends at a ';' that stands outside any quote, comment or
 * dollar quote. Quoted parts are copied whole, so their semicolons are never seen. Words are
 * looked at only to follow a CREATE TRIGGER body, whose inner ';' must not end it. A statement
 * holding only comments is dropped.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace db {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The upper-cased word that starts at i, or empty when i is inside a word.
QString wordAt(const QString& s, int i) {
    // A letter right after a letter, digit or underscore is inside a word, so "x1END" never counts
    // as END.
    if (i > 0 && isWordChar(s[i - 1]))
        return {};
    int j = i;
    while (j < s.size() && isWordChar(s[j]))
        ++j;
    return s.mid(i, j - i).toUpper();
}

QString withoutComments(const QString& text) {
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    return QString(text).remove(comment).trimmed();
}

} // namespace

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString current;
    const int n = int(script.size());
    int blockDepth = 0; // BEGIN/CASE ... END nesting inside a trigger
    bool inTrigger = false;
    // Resets the trigger state after each statement, so one trigger's nesting never carries into
    // the next.
    auto flush = [&] {
        const QString stmt = current.trimmed();
        // A statement of comments only is dropped.
        if (!withoutComments(stmt).isEmpty())
            out << stmt;
        current.clear();
        inTrigger = false;
        blockDepth = 0;
    };
    int i = 0;
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n && script[i] != c)
                ++i;
            // Steps past the closing quote; an unterminated quote runs to the script's end, and
            // qMin keeps the copy inside the script.
            ++i;
            current += QStringView(script).mid(start, qMin(i, n) - start);
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const int start = i;
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            current += QStringView(script).mid(start, i - start);
            continue;
        }
        if (c == QLatin1Char('$')) {
            int j = i + 1;
            while (j < n && isWordChar(script[j]))
                ++j;
            // Only $$ or $tag$ opens a dollar quote; a "$1" parameter falls through and is copied
            // as plain text.
            if (j < n && script[j] == QLatin1Char('$')) {
                const QString tag = script.mid(i, j - i + 1);
                const int end = script.indexOf(tag, j + 1);
                // An unterminated dollar quote takes the rest of the script.
                const int stop = end < 0 ? n : end + int(tag.size());
                current += QStringView(script).mid(i, stop - i);
                i = stop;
                continue;
            }
        }
        if (c.isLetter()) {
            const QString w = wordAt(script, i);
            if (!w.isEmpty()) {
                if (w == QLatin1String("TRIGGER") &&
                    withoutComments(current).toUpper().startsWith(QLatin1String("CREATE")))
                    inTrigger = true;
                else if (inTrigger && (w == QLatin1String("BEGIN") || w == QLatin1String("CASE")))
                    ++blockDepth;
                else if (inTrigger && w == QLatin1String("END"))
                    --blockDepth;
                current += w.size() == 0 ? QString(c) : script.mid(i, w.size());
                i += int(w.size());
                continue;
            }
        }
        // In a trigger, BEGIN and CASE raise the depth and END lowers it. In "CREATE TRIGGER t ...
        // BEGIN UPDATE a SET x = CASE WHEN y THEN 1 END; END;" the first ';' comes at depth 1 and
        // stays; the last comes at depth 0 and splits.
        if (c == QLatin1Char(';') && (!inTrigger || blockDepth <= 0)) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return out;
}

} // namespace db
