#pragma once

#include "DataSource.h"
#include "ExpressionContext.h"
#include "ExpressionEvaluator.h"
#include "PreparedPage.h"
#include "ReportTemplate.h"
#include "TextMeasurer.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>

namespace report {

// Lays a template out on pages: bands repeated per row, page breaks, page header and footer on every
// page, the summary at the end. One run is one pass; [TotalPages] needs the page count of an
// earlier pass.
class ReportLayout : private ExpressionContext {
public:
    struct Input {
        const ReportTemplate* report = nullptr;
        QHash<QString, std::shared_ptr<const DataSource>> sources; // by lower-case name
        QHash<QString, QVariant> variables;                        // by lower-case name
        QString baseDir; // relative picture paths: here first, then beside the program
        QDateTime now;   // [Date] and [Time]
    };

    explicit ReportLayout(Input input);
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;
    ~ReportLayout() override;

    // totalPages: what [TotalPages] prints (0 when not known yet).
    QVector<PreparedPage> run(int totalPages);
    QStringList warnings() const { return m_warnings; }

private:
    using Mark = QHash<QString, qsizetype>; // printed-row count per data set at some moment
    struct Built {
        double height = 0;
        QVector<PreparedItem> items;
    };
    // Which data set unqualified names read and which rows aggregates cover, while a band is built.
    struct Scope {
        QString dataSet;
        const Mark* rows = nullptr; // nullptr: every row of the data source
    };

    // ExpressionContext
    std::optional<QVariant> name(const QString& name) override;
    std::optional<QVariant> field(const QString& dataSet, const QString& field) override;
    std::optional<QVariant> aggregate(AggregateFunction function, const QString& dataSet,
                                      const QString& field) override;
    void warn(const QString& message) override;

    void runData(const DataBand& data, const QString& parentDataSet);
    void emitBand(const ReportBand& band, const Scope& scope, double reserve = 0,
                  const std::function<void()>& beforePlace = {});
    Built build(const ReportBand& band, const Scope& scope);
    void place(Built& built);
    void newPage();
    void finishPage();
    Mark mark() const;
    QFont fontOf(const ReportObject& o);
    QImage image(const QString& path);
    void pictureItem(const ReportObject& o, const QRectF& box, PreparedItem& item);

    Input m_in;
    TextMeasurer m_measurer;
    ExpressionEvaluator m_eval;
    QString m_defaultDataSet;
    Scope m_scope;

    QVector<PreparedPage> m_pages;
    PreparedPage m_page;
    bool m_pageOpen = false;
    bool m_startingPage = false;
    int m_pageNo = 0;
    int m_totalPages = 0;
    double m_y = 0;
    double m_contentTop = 0;
    double m_bottom = 0;

    QHash<QString, int> m_current;          // current row per data set
    QHash<QString, int> m_lineNo;           // [Line]: 1-based row number in its data band
    QHash<QString, QVector<int>> m_printed; // rows printed so far, per data set
    Mark m_pageMark;
    struct Repeat {
        const ReportBand* band;
        QString dataSet;
    };
    QVector<Repeat> m_repeat;

    QHash<const ReportObject*, QFont> m_fonts;
    QHash<QString, QImage> m_images;
    QStringList m_warnings;
};

} // namespace report
