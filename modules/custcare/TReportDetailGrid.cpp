/*
 * Wraps a read-only, row-selecting grid around a client data set of its own, fed by a provider the
 * grid owns. Open closes the set, points the provider at a connection, sets its SQL and named
 * parameters, and reopens it. AddColumn adds a column and, for money, the money format and a
 * footer sum.
 */
#include "TReportDetailGrid.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "Provider.h"
#include "Query.h"

TReportDetailGrid::TReportDetailGrid(const QString& name, QWidget* parent)
    : grid::DBGrid(parent), m_provider(std::make_unique<db::Provider>(nullptr, name)) {
    setObjectName(name);
    Data = new db::ClientDataSet(this);
    Data->setObjectName(name + QStringLiteral("Data"));
    Data->setProvider(m_provider.get());
    setDataSource(new db::DataSource(this, Data));
    setReadOnly(true);
    setRowSelect(true);
    // The single footer row is where money columns from AddColumn show their sums.
    setFooterRowCount(1);
    setSortByTitleClick(true);
}

TReportDetailGrid::~TReportDetailGrid() {
    // m_provider is destroyed right after this body and before the base class deletes Data as a
    // child, so Data is closed while its provider still exists.
    Data->close();
}

void TReportDetailGrid::Open(db::Connection& conn, const ReportStatement& statement) {
    // The set is closed first so the new SQL and parameters take effect on reopen.
    Data->close();
    m_provider->setConnection(&conn);
    m_provider->query().setSql(statement.Sql);
    m_provider->query().bindNamed(statement.Params);
    Data->open();
}

void TReportDetailGrid::Close() {
    Data->close();
}

grid::DBGridColumn* TReportDetailGrid::AddColumn(const QString& field, const QString& title, int width,
                                                 bool money) {
    grid::DBGridColumn* col = columns()->add(field, title, width);
    FitNumberColumn(col);
    if (money) {
        col->setDisplayFormat(db::kMoneyFormat);
        col->setFooter({grid::FooterKind::Sum, {}});
    }
    return col;
}

#include "moc_TReportDetailGrid.cpp"
