#pragma once

#include "Dialect.h"
#include "FieldType.h"
#include "QueryCondition.h"
#include "QueryOperator.h"
#include "QueryPredicate.h"
#include "TFieldNode.h"
#include "TfrmBaseDialog.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dbctrls {
class DateBox;
}
namespace grid {
class DBGrid;
}

// "全字段组合查询": the user picks a column of the list's grid, a comparison and a value, and
// collects up to 50 such conditions joined by "并且" (and) or "或" (or). The list takes the result
// as a QueryCondition: field names come only from the grid's columns (after the list's hook) and
// every value is bound.
//
// Conditions are kept in the rows 1 to 50 without gaps: a condition added on an empty row below
// the last one goes to the first empty row, and the first condition never carries a connector.
// The list keeps the dialog (closing hides it), so the conditions live as long as the list.
class TdlgQueryCondition : public TfrmBaseDialog {
    Q_OBJECT
public:
    // The list window's hooks: qualify, rename, drop (include := false) or retype a field before it
    // is offered, and supply the values and texts of a key-list field.
    using QueryFieldHook = std::function<void(QString& fieldName, QString& caption, bool& include,
                                              bool& isPickList, db::FieldType& dataType)>;
    using QueryFieldValuesHook =
        std::function<void(const QString& fieldName, QStringList& values, QStringList& items)>;

    static constexpr int MaxConditions = 50;

    explicit TdlgQueryCondition(QWidget* owner = nullptr);
    ~TdlgQueryCondition() override;

    grid::DBGrid* Grid = nullptr;
    QueryFieldHook OnQueryField;
    QueryFieldValuesHook OnQueryFieldValues;
    // The list window's own SQL for some of its fields (qualified columns, expressions of its
    // statement), taken after the hook; the only source of an expression in a condition.
    std::shared_ptr<const QueryFieldMap> FieldSql;

    // Offers the grid's visible columns with a plain data field whose tag is not -1, action columns
    // left out, each under its column's title (DBGridColumn::fieldCaption), and under the SQL the hook and
    // the field map give it: a plain (qualified) name or an expression of the map; a field given any other
    // text is not offered.
    void LoadFields(grid::DBGrid* grid);
    // The fields offered, in list order.
    int FieldCount() const { return int(m_fields.size()); }
    const TFieldNode& FieldAt(int index) const { return *m_fields[size_t(index)]; }

    // The conditions as one filter, empty when none is set.
    QueryCondition GetQueryCondition() const;
    // Its text (with parameter placeholders): "(" predicates joined by " and "/" or " ")", or empty.
    QString GetWhereText() const;
    // The engine the condition is written for: set here, else that of the grid's data set, else that
    // of the program's connection, else SQLite.
    void SetDialect(const db::Dialect& dialect) { m_dialect = dialect; }

    static QueryOperator OperatorCode(const QString& text) { return QueryOperatorFromText(text); }
    // Offers the comparisons of the field's type; a type without its own list keeps the list.
    void SetOperatorList(const TFieldNode* node);
    // Clears the value inputs and shows the set the field and comparison need.
    void ShowValueControls();

    // The field chosen in the field list; none when the list is empty.
    const TFieldNode* CurrentField() const;
    // Condition rows: 1 to 50. The row's predicate, none when the row is empty.
    const QueryPredicate* RowPredicate(int row) const;
    int ConditionCount() const;
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // Handlers.
    void btnAddClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void btnViewResultClick();
    void btnOKClick();
    void btnCancelClick();
    void cbxFieldNameChange();
    void cbxCompareChange();
    void grdConditionsClick();
    void grdConditionsDblClick(int row, int column);

    QComboBox* cbxFieldName = nullptr;
    QComboBox* cbxCompare = nullptr;
    QLineEdit* edtSearchValue = nullptr;
    QLineEdit* edtSearchValueFrom = nullptr;
    QLineEdit* edtSearchValueTo = nullptr;
    dbctrls::DateBox* datSearchValueFrom = nullptr;
    dbctrls::DateBox* datSearchValueTo = nullptr;
    QComboBox* cbxSearchValue = nullptr;
    QLabel* lblFromTo = nullptr;
    QPushButton* btnAdd = nullptr;
    QTableWidget* grdConditions = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnDeleteAll = nullptr;
    QPushButton* btnViewResult = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // The condition list's columns follow its own width, once its layout has given it one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        std::shared_ptr<const TFieldNode> node;
        std::optional<QueryPredicate> predicate;
        bool orJoin = false;
        // The inputs as entered, to load the row back into the inputs.
        QString compare;
        QString value;
        QString valueTo;
    };

    void showRow(int row);
    void clearValueInputs();
    void fillValueList(const TFieldNode& node);
    // The text of a date input: "yyyy-MM-dd", or empty while it is cleared.
    // The date a box holds as a condition's text; false, the refusal shown, when its text is no date.
    static bool dateText(dbctrls::DateBox* box, QString* text);
    static void setDateText(dbctrls::DateBox* box, const QString& text);
    db::Dialect dialect() const;
    void layoutColumns();

    std::vector<std::shared_ptr<const TFieldNode>> m_fields;
    std::vector<Row> m_rows; // index 0 unused (the title row)
    std::optional<db::Dialect> m_dialect;
};
