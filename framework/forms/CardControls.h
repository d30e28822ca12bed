#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace db {
class ClientDataSet;
class DataSource;
} // namespace db

namespace dbctrls {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
} // namespace dbctrls

namespace grid {
class DBGrid;
class DBGridColumn;
} // namespace grid

class FlowLayout;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TfrmBaseCardEdit;

// Card editors' controls.

// A right-aligned caption for a card's control.
QLabel* NewCardCaption(const QString& text, QWidget* parent);
// An edit named "edt" + field, bound to the field.
dbctrls::DBEdit* NewCardEdit(QWidget* parent, db::DataSource* source, const char* field);
// The date box named "edt" + field, bound to the date field; withTime: a date and time of day.
dbctrls::DBDateEdit* NewCardDate(QWidget* parent, db::DataSource* source, const char* field,
                                 bool withTime = false);
// One box holding a stretching control and, tight after it, another (a button, a unit).
QWidget* NewEditBox(QWidget* parent, QWidget* control, QWidget* after);
// The "自动编号" button beside a code edit; it takes no focus.
QPushButton* NewAutoNumberButton(QWidget* parent);
// The "选择" button named name beside an edit whose picker it opens, seeded with what was typed. A
// click leaves the focus, and what was typed, in the edit (a card number or plate is looked up only
// when the typing is done, not on the way to its picker); Tab still reaches it.
QPushButton* NewPickerButton(QWidget* parent, const char* name);
// The "停用" switch chkDisabled, bound to Disabled with the values "Y" and "N".
dbctrls::DBCheckBox* NewDisabledCheckBox(QWidget* parent, db::DataSource* source);
// The "备注：" row of a card's grid: the memo memMemo (of the given height) over columns 1 to 3.
void AddCardMemoRow(QGridLayout* grid, int row, QWidget* parent, db::DataSource* source, int height);
// Sizes a memo to show lines lines of its text without scrolling.
void FitMemoLines(QPlainTextEdit* memo, int lines);
// A read-only text named "lbl" + field, bound to the field.
dbctrls::DBText* NewCardText(QWidget* parent, db::DataSource* source, const char* field);
// Puts a caption and its control into the next free pair of a two-pair-a-row grid (columns 0-1 and
// 2-3) at row and col, and moves them on.
void PutCardPair(QGridLayout* grid, int& row, int& col, QWidget* caption, QWidget* control);
// The same with a caption (NewCardCaption) of the text in parent; returns the caption.
QLabel* PutCardPair(QGridLayout* grid, int& row, int& col, const QString& caption, QWidget* control,
                    QWidget* parent);
// A growing memo row of a card's grid: the caption (top right) and the memo "mem" + field over
// columns 1 to 3, with beside (a picker button) after it when given; the row takes the grid's spare
// height.
dbctrls::DBMemo* AddCardMemo(QGridLayout* grid, int row, QWidget* parent, db::DataSource* source,
                             const QString& caption, const char* field, QWidget* beside = nullptr);
// The stamps (field, caption) in a row across an editor's footer, each text named "lbl" + field.
void AddEditorStamps(QWidget* footer, db::DataSource* source,
                     const QList<std::pair<const char*, const char*>>& stamps);
// A bill's state on its editor: the head's OrderState as the stamp and "已审核" or "未审核" (IsCensor)
// in censor. Without a current bill (no head, closed or empty) both are hidden and false returned.
bool ShowBillState(TfrmBaseCardEdit& editor, const db::ClientDataSet* head, QLabel* censor);
// The creator and updater stamps (lblCreator ... lblUpdateTime) in a row across the card's footer.
void AddCardStamps(QWidget* footer, db::DataSource* source);

// Keeps a box at least as wide as the widest of texts needs to show it whole, however a bar or grid
// squeezes it.
void FitWholeTexts(QLineEdit* box, const QStringList& texts);
// Keeps a bill-number box (a condition bar's or an editor's) at least as wide as a whole number of
// two letters, the day and a four-digit serial ("RK-20261216-0001"), however a bar or grid squeezes it.
void FitBillNumber(QLineEdit* box);
// Keeps a mobile-number box at least as wide as eleven digits, however a grid squeezes it.
void FitMobilePhone(QLineEdit* box);
// Keeps a card-number box at least as wide as a card number of sixteen digits, however a grid
// squeezes it.
void FitCardNumber(QLineEdit* box);
// Keeps a person's name box at least as wide as a name of four characters, however a grid
// squeezes it.
void FitPersonName(QLineEdit* box);
// Keeps a list's column of bill numbers (BillNumber) as wide as a whole such number, its column of
// mobile telephone numbers (MobilePhone) as wide as eleven digits and its column of card numbers
// (CardNumber) as wide as sixteen, however narrow a layout file or a window made them; any other
// column is left as it is.
void FitNumberColumn(grid::DBGridColumn* column);
// The same for every column of the grid.
void FitNumberColumns(grid::DBGrid* grid);

// The "查找(F5)" button btnSearch after a list's search box, at the end of the box's condition
// layout (before its closing stretch): F5 presses it, so does Enter in the box.
QPushButton* AddSearchButton(FlowLayout* layout, QLineEdit* search);
// Radio buttons named prefix + 0, 1, ... for the texts, inserted before the closing stretch of a
// list's condition layout, in one group whose IDs are their positions; checked is checked.
QButtonGroup* AddConditionRadios(FlowLayout* layout, QWidget* parent, const QStringList& texts, int checked,
                                 const QString& prefix);
