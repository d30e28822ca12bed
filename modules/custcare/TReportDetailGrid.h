#pragma once

#include "DBGrid.h"
#include "ReportStatement.h"

#include <memory>

namespace db {
class ClientDataSet;
class Connection;
class Provider;
} // namespace db

// A read-only grid over rows of its own: a report's detail (the rows of the focused summary row)
// opened from a statement of the report's library, beside the window's main data module.
class TReportDetailGrid : public grid::DBGrid {
    Q_OBJECT
public:
    TReportDetailGrid(const QString& name, QWidget* parent);
    ~TReportDetailGrid() override;

    // Reopens the rows of statement on conn.
    void Open(db::Connection& conn, const ReportStatement& statement);
    void Close();
    // A column; money columns get the money format (db::kMoneyFormat) and a sum in the footer.
    grid::DBGridColumn* AddColumn(const QString& field, const QString& title, int width, bool money = false);

    db::ClientDataSet* Data = nullptr;

private:
    std::unique_ptr<db::Provider> m_provider;
};
