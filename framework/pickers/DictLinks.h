#pragma once

#include <QString>

class QComboBox;
class QEvent;
class QLabel;

// Dictionary shortcuts of the registration dialogs: labels that open the dictionary dialog (function
// 30002) for one sort, and drop-down lists that refill from the dictionary when they open.

inline constexpr int kDictFunctionID = 30002;

// The parameter text of the dictionary dialog (JSON): its window caption, the sort, and the
// captions of its content and value columns. The one builder of that text.
QString DictDialogParams(const QString& moduleCaption, const QString& sortName, const QString& contentCaption,
                         const QString& valueCaption);
// The same with the captions "<sort>维护", "<sort>名称" and "类型值".
QString DictFunctionParams(const QString& sortName);
// Underlined, hand cursor.
void MakeDictLink(QLabel* label, const QString& hint);
// Handles the link's events (hover colour, click opens the dictionary dialog); true for a click.
bool HandleDictLinkEvent(QLabel* label, const QString& sortName, QEvent* event);
// Refills a combo box with the enabled entries of the sort, keeping the chosen text when it is
// still listed.
void RefillDictCombo(QComboBox* combo, const QString& sortName);
// True when the event opens the combo's list (mouse press, F4, Alt+Down).
bool OpensDropDown(QEvent* event);
