#pragma once

#include "DataSource.h"
#include "PreparedPage.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Loads a print template, takes variables and data sources, lays the report out on pages and
// shows, prints or writes it as PDF.
//
//   ReportEngine engine;
//   if (!engine.loadTemplate("消费结算-A4三分页")) { show engine.errorText(); return; }
//   engine.setVariable("PrintTitle", title);
//   engine.bindDataSource("dbMasterData", master);
//   engine.preview(window);
class ReportEngine {
public:
    ReportEngine();
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // The folder "report" beside the program, and a template's file in it.
    static QString reportFolder();
    static QString templatePath(const QString& name);
    static QString missingTemplateText(const QString& name);

    // By name from the report folder. A missing file gives errorText() == missingTemplateText(name).
    bool loadTemplate(const QString& name);
    // displayName names the template in error texts (default: the file's base name).
    bool loadFile(const QString& path, const QString& displayName = {});
    bool loadXml(const QByteArray& xml, const QString& displayName);
    void setTemplate(ReportTemplate t, const QString& baseDir = {});
    bool isLoaded() const { return m_template.has_value(); }
    QString errorText() const { return m_error; }

    // The loaded template, for filling named objects before printing (case-insensitive names).
    ReportTemplate* reportTemplate();
    ReportObject* findObject(const QString& name);
    // Sets a text object's contents, printed literally (no expressions); false when there is none.
    bool setObjectText(const QString& name, const QString& text);
    // Points a picture object at a file (taken literally); false when there is no such picture.
    bool setPictureFile(const QString& name, const QString& path);

    // Variable names are case-insensitive; a caller's value replaces the template's default.
    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    void bindDataSource(const QString& name, std::shared_ptr<const DataSource> source);
    void unbindAll();
    // What [Date] and [Time] print (default: the moment the report is laid out).
    void setReportTime(const QDateTime& when);

    // Lays the report out (again after any change). False when no template is loaded.
    bool prepare();
    const QVector<PreparedPage>& pages();
    int pageCount();
    // Expressions that named nothing, data sets not bound: the report still prints.
    QStringList warnings() const { return m_warnings; }

    void renderPage(QPainter& painter, int pageIndex);
    bool exportPdf(const QString& path);
    // Honours the printer's page range (fromPage/toPage) and page order.
    bool print(QPrinter* printer);
    // Shows the modal preview; returns the dialog's result.
    int preview(QWidget* parent = nullptr);
    // The document's name: the print job's name and the file name the preview proposes for a PDF
    // (without ".pdf"); the template's name unless the program names the document.
    QString title() const;
    void setTitle(const QString& title) { m_title = title; }

private:
    bool ensurePrepared();
    void changed() { m_prepared = false; }

    std::optional<ReportTemplate> m_template;
    QString m_displayName;
    QString m_title;
    QString m_baseDir;
    QString m_error;
    QHash<QString, QVariant> m_variables;
    QHash<QString, std::shared_ptr<const DataSource>> m_sources;
    QDateTime m_when;
    bool m_prepared = false;
    QVector<PreparedPage> m_pages;
    QStringList m_warnings;
};

} // namespace report
