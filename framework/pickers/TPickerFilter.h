#pragma once

#include <QString>
#include <QtGlobal>

// What the controls of a picker ask of its candidate query. Each picker reads the members it has.
struct TPickerFilter {
    int CompID = 0;
    // The search box's text as typed; empty when the box is blank or shows its prompt.
    QString SearchText;
    // Goods, clients and vehicles: hide disabled rows; employees: hide departed ones; VIP cards:
    // hide cards that were never opened.
    bool HideInactive = true;
    // The tree node's value (goods class, vehicle brand, department ID); empty for the root.
    QString TreeValue;
    // Goods: stock of one depot, optionally without goods that have none.
    bool ShowStock = false;
    qint64 DepotID = 0;
    bool HideZeroStock = false;
    // Dictionary entries: the sort.
    QString SortName;
    // Clients or suppliers.
    bool SupplierMode = false;
    // VIP cards: only cards whose type earns points.
    bool OnlyPointCards = false;
    // Card items: the card, and whether erased items are listed.
    qint64 CardID = 0;
    bool ShowErased = false;
};
