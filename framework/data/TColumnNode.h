#pragma once

#include <QString>

// One grid column as the column chooser edits it and as its scheme file stores it.
class TColumnNode {
public:
    QString FieldName;
    bool Visible = true;
    // The last of the frozen leading columns.
    bool Fixed = false;
    // Marked for sorting; stored, not applied.
    bool Sort = false;
    // The field's display label.
    QString DesignTitle;
    int Width = 64;
    // A title that replaces the design title; empty keeps it.
    QString CustomTitle;
    // False for a grid column whose tag is -1: its marks cannot be toggled.
    bool Changeable = true;
};
