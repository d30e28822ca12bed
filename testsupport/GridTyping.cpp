/*
 * Test helpers that type into a grid cell as a clerk does: TypeIntoCell ends any open edit,
 * focuses the field's column, lets events run so the editor appears, then finds it through
 * OpenCell and types.
 */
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
    QLineEdit* editor = OpenCell(grid);
    if (!editor)
        return false;
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // True only if the editor is still open and shows exactly the typed text.
    return grid.isEditorOpen() && editor->text() == text;
}

QLineEdit* OpenCell(grid::DBGrid& grid) {
    for (QTableView* view : {grid.view(), grid.frozenView()})
        if (auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex())))
            return editor;
    return nullptr;
}

} // namespace testsupport
