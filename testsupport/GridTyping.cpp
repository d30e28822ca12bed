#include "GridTyping.h"

#include "DBGrid.h"
#include "DBGridColumns.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace testsupport {

bool TypeIntoCell(grid::DBGrid& grid, const QString& field, const QString& text) {
    if (grid.isEditorOpen())
        grid.commitEditor();
    if (!grid.focusColumn(field, true))
        return false;
    QApplication::processEvents();
    QTableView* view = grid.viewForColumn(grid.columns()->indexOf(field));
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    if (!editor)
        return false;
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return grid.isEditorOpen() && editor->text() == text;
}

} // namespace testsupport
