#pragma once

// The query dialog ("查询(F5)") and the column chooser ("表格栏目设置") of a module's list and report
// windows, read as the clerk reads them: each field under the caption its column shows, never under a
// database column's name. Header only: the test programs that use it link the framework through their
// module.
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "TAssembly.h"
#include "TdlgGridColumnSet.h"
#include "TdlgQueryCondition.h"
#include "TdmlBaseDBExp.h"
#include "TfrmBaseGrid.h"
#include "TfrmBaseReport.h"

#include <QApplication>
#include <QLibrary>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace querycaptions {

// A window the module registers: its function ID, its class, and a caption its query dialog offers
// (for a report, the title of a column whose field has no label of its own); no caption for a
// window that offers no query dialog.
struct Window {
    int id;
    TFormClass form;
    const char* caption;
};

inline QStringList Captions(const TdlgQueryCondition& dialog) {
    QStringList out;
    for (int i = 0; i < dialog.FieldCount(); ++i)
        out << dialog.FieldAt(i).Caption;
    return out;
}

inline QStringList FieldNames(TfrmBaseGrid& window) {
    QStringList names;
    if (const db::ClientDataSet* ds = window.Grid()->dataSet())
        for (int i = 0; i < ds->fieldCount(); ++i)
            names << ds->field(i)->fieldName();
    return names;
}

// What keeps the clerk from telling the fields apart: a caption that is a column's name (the name of a
// field of the grid's data set, or the name the dialog uses for the field without its table,
// compared without regard to case), a caption no shown column of the grid has as its title, a blank
// caption, or one caption for two fields.
inline QStringList CaptionFaults(TfrmBaseGrid& window, const TdlgQueryCondition& dialog) {
    const QStringList names = FieldNames(window);
    QStringList titles;
    const grid::DBGridColumns* columns = window.Grid()->columns();
    for (int i = 0; i < columns->count(); ++i)
        if (columns->at(i)->isVisible())
            titles << columns->at(i)->titleLevels().join(QString());
    QStringList seen;
    QStringList out;
    for (int i = 0; i < dialog.FieldCount(); ++i) {
        const TFieldNode& f = dialog.FieldAt(i);
        if (names.contains(f.Caption, Qt::CaseInsensitive) ||
            f.Caption.compare(f.FieldName.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) == 0)
            out << f.Caption + QStringLiteral(": a column's name");
        else if (!titles.contains(f.Caption))
            out << f.Caption + QStringLiteral(": no column is titled so");
        if (f.Caption.trimmed().isEmpty())
            out << f.FieldName + QStringLiteral(": no caption");
        else if (seen.contains(f.Caption))
            out << f.Caption + QStringLiteral(": twice");
        seen << f.Caption;
    }
    return out;
}

// The same faults in the column chooser's design titles: a row of a shown column with a field (not an
// action column) whose design title is blank or a column's name.
inline QStringList ChooserFaults(TfrmBaseGrid& window) {
    const QStringList names = FieldNames(window);
    TdlgGridColumnSet chooser(&window);
    chooser.LoadColumns(window.Grid());
    QStringList out;
    for (int row = 1; row <= chooser.ColumnCount; ++row) {
        const TColumnNode* node = chooser.Node(row);
        const grid::DBGridColumn* column = window.Grid()->columns()->at(row - 1);
        if (!node || !column->field() || !column->isVisible() || column->isAction())
            continue;
        if (node->DesignTitle.trimmed().isEmpty())
            out << column->fieldName() + QStringLiteral(": no design title");
        else if (names.contains(node->DesignTitle, Qt::CaseInsensitive))
            out << node->DesignTitle + QStringLiteral(": a column's name as design title");
    }
    return out;
}

// The function IDs of the windows ('F') that the module library registers, in order.
inline std::vector<int> RegisteredWindows(const char* moduleFile) {
    QLibrary library(QString::fromUtf8(moduleFile));
    if (!library.load()) {
        ADD_FAILURE() << library.errorString().toStdString();
        return {};
    }
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    std::vector<int> ids;
    if (getAssembly)
        for (const std::unique_ptr<TAssemblyModule>& entry : getAssembly()->Modules)
            if (entry->Kind == QLatin1Char('F') && entry->FormClass)
                ids.push_back(entry->ID);
    return ids;
}

// The table names every window the module library registers. Each is opened as the shell opens it,
// with every right; a window with a caption offers the query dialog: a report that has not run yet
// runs once, then the dialog opens as F5 opens it and offers fields, the caption among them, each
// under a caption of its own that is no column's name but its column's title; the column chooser
// gives each field a design title that is no column's name.
inline void ExpectQueryDialogsWithoutColumnNames(QWidget& shell, const char* moduleFile,
                                                 const std::vector<Window>& windows) {
    std::vector<int> listed;
    for (const Window& w : windows)
        listed.push_back(w.id);
    EXPECT_EQ(listed, RegisteredWindows(moduleFile)) << "the table names every window of the module";

    for (const Window& w : windows) {
        SCOPED_TRACE(w.id);
        std::unique_ptr<QWidget> widget(w.form(&shell));
        auto* window = dynamic_cast<TfrmBaseGrid*>(widget.get());
        if (window) {
            window->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y",)"
                                                      R"("CanPrint":"Y","CanExport":"Y"})"),
                                       QStringLiteral("{}"));
            window->Initialise();
            window->show();
            QApplication::processEvents();
        }
        const QWidget* button = window ? window->findChild<QWidget*>(QStringLiteral("pnlBtnQuery")) : nullptr;
        const bool offers = button && button->isVisibleTo(window);
        EXPECT_EQ(offers, w.caption != nullptr) << "offers the query dialog";
        if (!offers || !w.caption)
            continue;
        TdlgQueryCondition* dialog = window->PrepareQueryDialog();
        auto* report = dynamic_cast<TfrmBaseReport*>(window);
        if (report && !report->Report->qryClientData->active()) {
            report->btnQuery2Click();
            dialog = window->PrepareQueryDialog();
        }
        EXPECT_EQ(CaptionFaults(*window, *dialog).join(QLatin1Char(',')).toStdString(), "");
        EXPECT_EQ(ChooserFaults(*window).join(QLatin1Char(',')).toStdString(), "") << "表格栏目设置";
        EXPECT_TRUE(Captions(*dialog).contains(QString::fromUtf8(w.caption)))
            << w.caption << " among " << Captions(*dialog).join(' ').toStdString();
    }
}

} // namespace querycaptions
