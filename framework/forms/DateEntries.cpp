/*
 * Walks the boxes in order, skipping null ones; the first failed commit ends the walk, so later
 * boxes stay uncommitted.
 */
#include "DateEntries.h"

#include "DateBox.h"
#include "MessageBoxes.h"

bool AcceptDateEntries(std::initializer_list<dbctrls::DateBox*> boxes) {
    for (dbctrls::DateBox* box : boxes) {
        if (!box || box->commit())
            continue;
        ShowWarningBox(box->problem());
        box->setFocus();
        return false;
    }
    return true;
}
