#pragma once

#include <QString>
#include <QVector>

namespace schema {

// How the database keeps a row that refers to another row of its company whole. Every reference is
// within one company: the child's (CompID, column) names the parent's (CompID, key). A reference of
// NULL, 0 or an empty text refers to nothing and is never checked or refused.
enum class WhenParentGoes {
    Refuse,  // the parent is not deleted while a row refers to it
    GoesWith // the referring rows are deleted with it (a document's own lines)
};
enum class WhenKeyChanges {
    Refuse, // the parent's key is not changed while a row refers to it
    Follows // the referring rows take the new key in the same statement (a dictionary entry's text)
};

struct Reference {
    QString table;  // the referring (child) table
    QString column; // its column
    // Only child rows for which this holds refer (a row kind that says which table a column names);
    // SQL over the row written as "%1.", e.g. "%1.GoodsType = 'I'". Empty: every row.
    QString when;
    QString parent;
    QString key;
    // Only parent rows for which this holds are referred to (the dictionary's sort), written as when.
    QString parentWhen;
    WhenParentGoes onDelete = WhenParentGoes::Refuse;
    WhenKeyChanges onKeyChange = WhenKeyChanges::Refuse;
    // Whether a written child row must refer to a parent row that exists. Off where the child is
    // free text that a dictionary only offers (a goods class: the imports take it as read; the windows
    // that offer nothing else check it in their saves, framework/data/DictChoice), or where the database
    // writes the child itself from rows that are checked (the stock upkeep), or the program writes it for a
    // parent it has just written (a person's rights), or the child is a document's line (written with its
    // header, before it where the header's totals are their sum).
    bool checked = true;
    // Whether the key is a text (an empty text is nothing) or a number (0 is nothing).
    bool textKey = false;
    // Whether the database keeps an index of the referring rows (CompID, column) for the checks of
    // a parent that is deleted in a day's work, where the tables have none.
    bool indexed = false;
};

// Every reference the database keeps, the one list (schema_tests checks it against the tables).
const QVector<Reference>& References();

// A column whose name reads like a reference (ends in ID or Code) that is none, with why: a row's own
// key, a copy kept as written, a list, a scratch run's row, a shared table.
struct NotReference {
    QString table;
    QString column;
    QString why;
};
const QVector<NotReference>& NotReferences();

// Whether a column's name reads like a reference, so that the lists above must decide it.
bool ReadsLikeReference(const QString& column);

} // namespace schema
