/*
 * Shared helpers for the base-data windows. FillColumnLists replaces a grid column's key and pick
 * lists with the rows of one query. RunExcelImport runs a whole spreadsheet import: it asks for a
 * file through the replaceable ChooseImportFile, reads the file under a cancellable progress bar,
 * then imports the rows one step at a time, and ends with one message box or none. Both use the
 * shared GetConnection() when they are given no connection.
 */
#include "BasisUtils.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBCheckBox.h"
#include "DBEdit.h"
#include "DBGridColumn.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"
#include "TextUtils.h"
#include "TfrmProgressBar.h"
#include "Transaction.h"
#include "WorkbookReader.h"
#include "XlsError.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace {

// The caller's connection wins; with null the shared one is used, and that may itself be null.
db::Connection* connectionOr(db::Connection* connection) {
    return connection ? connection : GetConnection();
}

} // namespace

void FillColumnLists(grid::DBGridColumn* column, const QString& sql, const QVariantMap& params, bool addFirst,
                     const QVariant& firstValue, const QString& firstText, db::Connection* connection) {
    if (!column)
        return;
    // The lists are cleared before anything else, so a null connection or a throwing query leaves
    // the column empty rather than holding the previous lists.
    column->setPickList({}, {});
    db::Connection* conn = connectionOr(connection);
    if (!conn)
        return;
    db::Query query(*conn, sql);
    query.bindAll(params);
    query.exec();
    // The column count decides the layout. For example, "SELECT ID, Name" with rows (1,'A') and
    // (2,'B') gives keys [1,2] and picks [A,B]. With addFirst, firstValue 0 and firstText "All",
    // it gives keys [0,1,2] and picks [All,A,B]. Columns beyond the second are ignored.
    const int columns = query.record().count();
    QStringList keys;
    QStringList picks;
    // In the one-column case firstText is unused and no key list is built.
    if (addFirst) {
        if (columns <= 1) {
            picks << firstValue.toString();
        } else {
            keys << firstValue.toString();
            picks << firstText;
        }
    }
    while (query.next()) {
        if (columns <= 1) {
            picks << query.value(0).toString();
        } else {
            keys << query.value(0).toString();
            picks << query.value(1).toString();
        }
    }
    column->setPickList(picks, keys);
}

// By default this asks through a file dialog with no starting directory. If it is set to an empty
// function, RunExcelImport returns false without asking.
std::function<QString(QWidget*, const QString&)> ChooseImportFile =
    [](QWidget* parent, const QString& filter) { return files::chooseOpenFile(parent, QString(), filter); };

bool RunExcelImport(QWidget* parent, TExcelImport::Kind kind) {
    const QString path =
        ChooseImportFile ? ChooseImportFile(parent, TExcelImport::FileFilter(kind)) : QString();
    // No choice, or a path that no longer exists, ends the import before any connection or window
    // is touched.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    db::Connection* conn = GetConnection();
    if (!conn)
        return false;
    TExcelImport importer(*conn, GetCompID(), GetUserName());
    // Runs once per imported row, moving the bar one step and showing the rows done against the
    // sheet's data rows.
    importer.OnProgress = [](int imported, int dataRows) {
        TfrmProgressBar::StepProgress(QStringLiteral("已导入记录数%1/%2").arg(imported).arg(dataRows), 1);
    };
    // The progress window goes on every path, before any box is shown.
    struct ProgressGuard {
        // The destructor runs on a normal exit and while any exception leaves the try block,
        // including the cancel case that returns early.
        ~ProgressGuard() { TfrmProgressBar::CloseProgress(); }
    };
    TExcelImport::Result result;
    QString failure;
    bool imported = false;
    try {
        ProgressGuard guard;
        // Reading a long file shows how far it has come, in thousandths, and can be cancelled.
        TfrmProgressBar::ShowProgress(QStringLiteral("正在读取文件，请稍后......"), 0, 1000, true);
        importer.OnReadProgress = [](qint64 done, qint64 total) {
            TfrmProgressBar::SetProgress(
                QString(), total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0);
            return !TfrmProgressBar::Cancelled();
        };
        const QList<QList<QVariant>> rows = importer.ReadFile(kind, path);
        // The bar's range is the sheet's rows, known once the file has been read.
        TfrmProgressBar::ShowProgress(QStringLiteral("正在导入，请稍后......"), 0, int(rows.size()));
        result = importer.ImportRows(kind, rows);
    } catch (const xls::XlsError& error) {
        // A cancel ends the import quietly: false and no box.
        if (error.kind() == xls::XlsErrorKind::Cancelled)
            return false;
        failure = error.text();
    } catch (const TExcelImport::RowError& error) {
        failure = TExcelImport::FailureMessage(error);
        // Rows before the failing one count. When any were imported, true is returned after the
        // warning so the caller reloads.
        imported = error.Imported > 0;
    } catch (const db::Error& error) {
        failure = DatabaseErrorText(error, conn);
    }
    if (!failure.isEmpty()) {
        ShowWarningBox(failure);
        // Only the RowError branch can make this true; the other failures return false.
        return imported;
    }
    // On success the result is true even when every row was skipped; the info box appears only
    // when there is a skip message.
    const QString skipped = TExcelImport::SkippedMessage(kind, result);
    if (!skipped.isEmpty())
        ShowInfoBox(skipped);
    return true;
}
