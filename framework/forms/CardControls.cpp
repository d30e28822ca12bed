/*
 * Builders for the controls of card editors and list condition bars. Each creates Qt widgets under
 * the given parent, names them by a fixed prefix plus the bound field so they can be found later,
 * binds them to a data source and lays them out in grids, boxes or flow layouts the caller owns.
 * The grid helpers assume a four-column grid of two caption/control pairs per row, with memo rows
 * spanning columns 1 to 3. The width helpers set minimum widths from sample texts so boxes and
 * grid columns are not squeezed below a whole value.
 */
#include "CardControls.h"

#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DBText.h"
#include "FlowLayout.h"
#include "TextWidth.h"
#include "TfrmBaseCardEdit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// The widest bill number of two letters, the day and a four-digit serial.
const QString kWidestBillNumber = QStringLiteral("WW-00000000-0000");
// A mobile telephone number.
const QString kWidestMobilePhone = QStringLiteral("00000000000");
// A long card number, as printed on a bank-style card.
const QString kWidestCardNumber = QStringLiteral("0000000000000000");
// A name of four characters.
const QString kWidestPersonName = QStringLiteral("欧阳明德");

} // namespace

QLabel* NewCardCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

dbctrls::DBEdit* NewCardEdit(QWidget* parent, db::DataSource* source, const char* field) {
    auto* e = new dbctrls::DBEdit(parent);
    // The "edt" + field name lets code elsewhere find the edit by its field.
    e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
    e->bind(source, QLatin1String(field));
    return e;
}

dbctrls::DBDateEdit* NewCardDate(QWidget* parent, db::DataSource* source, const char* field, bool withTime) {
    return dbctrls::DBDateEdit::Bound(
        parent, source, QLatin1String(field), QStringLiteral("edt") + QLatin1String(field),
        withTime ? dbctrls::DateBox::Kind::DateTime : dbctrls::DateBox::Kind::Date);
}

QWidget* NewEditBox(QWidget* parent, QWidget* control, QWidget* after) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    // Zero margins keep the inner control aligned with the plain controls in neighbouring grid
    // cells.
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 on the control and none on after gives all spare width to the control, keeping the
    // button or unit tight.
    layout->addWidget(control, 1);
    layout->addWidget(after);
    return box;
}

QPushButton* NewAutoNumberButton(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("自动编号"), parent);
    button->setObjectName(QStringLiteral("btnAutoNumber"));
    // NoFocus keeps the button out of the Tab order and leaves the focus in the code edit when
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* NewPickerButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(QStringLiteral("选择"), parent);
    button->setObjectName(QString::fromLatin1(name));
    // TabFocus instead of the default click focus: a click leaves the focus in the edit, while Tab
    // can still reach the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

dbctrls::DBCheckBox* NewDisabledCheckBox(QWidget* parent, db::DataSource* source) {
    auto* check = new dbctrls::DBCheckBox(QStringLiteral("停用"), parent);
    check->setObjectName(QStringLiteral("chkDisabled"));
    // The bound field stores "Y" when checked and "N" when not.
    check->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    check->bind(source, QStringLiteral("Disabled"));
    return check;
}

void AddCardMemoRow(QGridLayout* grid, int row, QWidget* parent, db::DataSource* source, int height) {
    auto* memo = new dbctrls::DBMemo(parent);
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setFixedHeight(height);
    memo->bind(source, QStringLiteral("Memo"));
    grid->addWidget(NewCardCaption(QStringLiteral("备注："), parent), row, 0);
    grid->addWidget(memo, row, 1, 1, 3);
}

void FitMemoLines(QPlainTextEdit* memo, int lines) {
    const QMargins m = memo->contentsMargins();
    // Height of the text area: line spacing times the lines plus the document margin on both
    // sides; e.g. spacing 17, 3 lines and margin 4 give 51 + 8 = 59, to which the widget's top and
    // bottom margins are added.
    const int text = memo->fontMetrics().lineSpacing() * lines + int(2 * memo->document()->documentMargin());
    memo->setFixedHeight(text + m.top() + m.bottom());
}

dbctrls::DBText* NewCardText(QWidget* parent, db::DataSource* source, const char* field) {
    auto* t = new dbctrls::DBText(parent);
    t->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
    t->setDataSource(source);
    t->setDataField(QLatin1String(field));
    return t;
}

void PutCardPair(QGridLayout* grid, int& row, int& col, QWidget* caption, QWidget* control) {
    grid->addWidget(caption, row, col * 2);
    grid->addWidget(control, row, col * 2 + 1);
    // Two pairs per row: col 0 uses grid columns 0-1 and becomes 1; col 1 uses columns 2-3, then
    // col wraps to 0 and row advances.
    if (++col > 1) {
        col = 0;
        ++row;
    }
}

QLabel* PutCardPair(QGridLayout* grid, int& row, int& col, const QString& caption, QWidget* control,
                    QWidget* parent) {
    QLabel* label = NewCardCaption(caption, parent);
    PutCardPair(grid, row, col, label, control);
    return label;
}

dbctrls::DBMemo* AddCardMemo(QGridLayout* grid, int row, QWidget* parent, db::DataSource* source,
                             const QString& caption, const char* field, QWidget* beside) {
    auto* m = new dbctrls::DBMemo(parent);
    m->setObjectName(QStringLiteral("mem") + QLatin1String(field));
    m->setDataSource(source);
    m->setDataField(QLatin1String(field));
    // Top alignment keeps the caption level with the memo's first line when the row grows tall.
    grid->addWidget(NewCardCaption(caption, parent), row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(beside ? NewEditBox(parent, m, beside) : m, row, 1, 1, 3);
    // Stretch on this row lets the memo take the grid's spare height instead of the other rows.
    grid->setRowStretch(row, 1);
    return m;
}

void AddEditorStamps(QWidget* footer, db::DataSource* source,
                     const QList<std::pair<const char*, const char*>>& stamps) {
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 4, 20, 4);
    for (const auto& [field, caption] : stamps) {
        layout->addWidget(new QLabel(QString::fromUtf8(caption), footer));
        layout->addWidget(NewCardText(footer, source, field));
        // Spacing separates one stamp's text from the next caption; the final stretch packs all
        // stamps to the left.
        layout->addSpacing(16);
    }
    layout->addStretch(1);
}

bool ShowBillState(TfrmBaseCardEdit& editor, const db::ClientDataSet* head, QLabel* censor) {
    // Also hides both when the head is closed or has no rows, so a stale stamp from an earlier
    // bill is never shown; censor must be non-null.
    if (!head || !head->active() || head->isEmpty()) {
        editor.HideStamp();
        censor->hide();
        return false;
    }
    editor.ShowStamp(head->value(QStringLiteral("OrderState")).toString());
    // Only the exact text "Y" counts as audited; any other value, including an empty or null one,
    // shows "未审核".
    censor->setText(head->value(QStringLiteral("IsCensor")).toString() == QStringLiteral("Y")
                        ? QStringLiteral("已审核")
                        : QStringLiteral("未审核"));
    censor->show();
    return true;
}

void AddCardStamps(QWidget* footer, db::DataSource* source) {
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 4, 16, 4);
    const std::pair<const char*, const char*> stamps[] = {{"Creator", "创建人："},
                                                          {"CreateTime", "创建时间："},
                                                          {"Updater", "修改人："},
                                                          {"UpdateTime", "修改时间："}};
    for (const auto& [field, text] : stamps) {
        layout->addWidget(new QLabel(QString::fromUtf8(text), footer));
        auto* t = new dbctrls::DBText(footer);
        t->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        t->bind(source, QLatin1String(field));
        // Stretch 1 on every text spreads the four stamps evenly across the footer width.
        layout->addWidget(t, 1);
    }
}

void FitWholeTexts(QLineEdit* box, const QStringList& texts) {
    int width = 0;
    // The widest of the samples wins; an empty list leaves the minimum width 0.
    for (const QString& text : texts)
        width = std::max(width, dbctrls::WidthShowingText(*box, text));
    // Only a minimum is set, so the box can still grow wider than the samples.
    box->setMinimumWidth(width);
}

void FitBillNumber(QLineEdit* box) {
    FitWholeTexts(box, {kWidestBillNumber});
}

void FitMobilePhone(QLineEdit* box) {
    FitWholeTexts(box, {kWidestMobilePhone});
}

void FitCardNumber(QLineEdit* box) {
    FitWholeTexts(box, {kWidestCardNumber});
}

void FitPersonName(QLineEdit* box) {
    FitWholeTexts(box, {kWidestPersonName});
}

void FitNumberColumn(grid::DBGridColumn* column) {
    if (!column)
        return;
    // Field names compare case-insensitively, so "billnumber" gets the same width as "BillNumber".
    if (column->fieldName().compare(QLatin1String("BillNumber"), Qt::CaseInsensitive) == 0)
        column->setWholeText(kWidestBillNumber);
    else if (column->fieldName().compare(QLatin1String("MobilePhone"), Qt::CaseInsensitive) == 0)
        column->setWholeText(kWidestMobilePhone);
    else if (column->fieldName().compare(QLatin1String("CardNumber"), Qt::CaseInsensitive) == 0)
        column->setWholeText(kWidestCardNumber);
}

void FitNumberColumns(grid::DBGrid* grid) {
    // The null check sits in the loop condition, so a null grid runs no iteration.
    for (int c = 0; grid && c < grid->columns()->count(); ++c)
        FitNumberColumn(grid->columns()->at(c));
}

QPushButton* AddSearchButton(FlowLayout* layout, QLineEdit* search) {
    auto* button = new QPushButton(QStringLiteral("查找(F5)"), search->parentWidget());
    button->setObjectName(QStringLiteral("btnSearch"));
    button->setShortcut(QKeySequence(Qt::Key_F5));
    // Inserting at count() - 1 places the button before the layout's last item, which must be the
    // closing stretch; on a layout without one the button lands before its last widget.
    layout->insertWidget(layout->count() - 1, button);
    // Enter in the search box clicks the button, so both paths run the same search.
    QObject::connect(search, &QLineEdit::returnPressed, button, &QPushButton::click);
    return button;
}

QButtonGroup* AddConditionRadios(FlowLayout* layout, QWidget* parent, const QStringList& texts, int checked,
                                 const QString& prefix) {
    auto* group = new QButtonGroup(parent);
    for (int id = 0; id < texts.size(); ++id) {
        auto* radio = new QRadioButton(texts[id], parent);
        radio->setObjectName(prefix + QString::number(id));
        group->addButton(radio, id);
        // Like the search button, each radio goes before the layout's last item, keeping them in
        // text order ahead of the stretch.
        layout->insertWidget(layout->count() - 1, radio);
    }
    // An out-of-range checked index finds no button, leaving every radio unchecked.
    if (QAbstractButton* b = group->button(checked))
        b->setChecked(true);
    return group;
}
