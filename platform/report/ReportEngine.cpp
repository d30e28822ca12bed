/*
 * Holds a loaded template together with the caller's variables, bound data sources and report
 * time, and turns them into prepared pages through ReportLayout. Every setter, and every accessor
 * that hands out the template for editing, calls changed() to clear the prepared flag. pages(),
 * pageCount(), renderPage, exportPdf, print and preview then lay the report out again through
 * ensurePrepared on their next use. Loading goes through TemplateReader and ends in setTemplate,
 * and a failure leaves its message in m_error. Each output path hands the prepared pages one by
 * one to PageRenderer, using a painter on a PDF writer, a printer or the preview dialog.
 */
#include "ReportEngine.h"

#include "PageRenderer.h"
#include "ReportLayout.h"
#include "TemplateReader.h"
#include "TfrmReportPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

Q_LOGGING_CATEGORY(lcReport, "vt.report")

QPageLayout pageLayout(const QSizeF& size) {
    // QPageSize is built from portrait dimensions, so a page wider than tall is given transposed
    // with Landscape orientation: 297×210 becomes 210×297, landscape. Margins are zero because the
    // layout already placed items inside the template's margins.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// A plain substring test over the text objects of each band forEachBand visits. Any mention, even
// inside literal text, makes prepare lay the report out twice.
bool usesTotalPages(ReportTemplate& t) {
    bool uses = false;
    t.forEachBand([&](ReportBand& band) {
        for (const ReportObject& o : band.objects) {
            if (o.kind == ReportObject::Kind::Text &&
                o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                uses = true;
        }
    });
    return uses;
}

} // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

QString ReportEngine::reportFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report"));
}

QString ReportEngine::templatePath(const QString& name) {
    return QDir(reportFolder()).filePath(name + QStringLiteral(".fr3"));
}

QString ReportEngine::missingTemplateText(const QString& name) {
    return QStringLiteral("【%1】打印格式不存在，请联系管理员增加此打印格式！").arg(name);
}

bool ReportEngine::loadTemplate(const QString& name) {
    // A template name is a plain file name inside the report folder, never a path.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name == QLatin1String("..")) {
        // A rejected name gets the same message as a missing file.
        m_error = missingTemplateText(name);
        return false;
    }
    return loadFile(templatePath(name), name);
}

bool ReportEngine::loadFile(const QString& path, const QString& displayName) {
    // Error texts use displayName, or else the file name without its last extension.
    const QString name = displayName.isEmpty() ? QFileInfo(path).completeBaseName() : displayName;
    if (!QFileInfo(path).isFile()) {
        m_error = missingTemplateText(name);
        return false;
    }
    TemplateReader reader;
    // readFile gives an empty optional on failure, and errorText() then says why.
    auto t = reader.readFile(path);
    if (!t) {
        m_error = QStringLiteral("【%1】打印格式有误：%2").arg(name, reader.errorText());
        return false;
    }
    // The name is set before setTemplate so that setTemplate keeps it instead of falling back to
    // the template's own name.
    m_displayName = name;
    setTemplate(std::move(*t), QFileInfo(path).absolutePath());
    return true;
}

bool ReportEngine::loadXml(const QByteArray& xml, const QString& displayName) {
    TemplateReader reader;
    auto t = reader.read(xml);
    if (!t) {
        m_error = QStringLiteral("【%1】打印格式有误：%2").arg(displayName, reader.errorText());
        return false;
    }
    m_displayName = displayName;
    setTemplate(std::move(*t));
    return true;
}

// Also clears any error left by an earlier failed load. Without a baseDir, relative picture paths
// are looked up in the report folder.
void ReportEngine::setTemplate(ReportTemplate t, const QString& baseDir) {
    m_template = std::move(t);
    m_baseDir = baseDir.isEmpty() ? reportFolder() : baseDir;
    if (m_displayName.isEmpty())
        m_displayName = m_template->name;
    m_error.clear();
    changed();
}

// Handing out a mutable pointer counts as a change because the caller may edit objects, so the
// next output lays the report out again.
ReportTemplate* ReportEngine::reportTemplate() {
    changed();
    return m_template ? &*m_template : nullptr;
}

ReportObject* ReportEngine::findObject(const QString& name) {
    changed();
    return m_template ? m_template->findObject(name) : nullptr;
}

bool ReportEngine::setObjectText(const QString& name, const QString& text) {
    ReportObject* o = findObject(name);
    if (!o || o->kind != ReportObject::Kind::Text)
        return false;
    o->text = text;
    o->expressions = false; // a value filled in is printed as it is, brackets and all
    return true;
}

bool ReportEngine::setPictureFile(const QString& name, const QString& path) {
    ReportObject* o = findObject(name);
    if (!o || o->kind != ReportObject::Kind::Picture)
        return false;
    QString literal = path;
    // Doubling each '[' keeps the path literal when the layout evaluates o.file as an expression.
    o->file = literal.replace(QLatin1Char('['), QLatin1String("[["));
    return true;
}

void ReportEngine::setVariable(const QString& name, const QVariant& value) {
    // Names are stored lower-cased, and variable() and prepare() rely on that.
    m_variables.insert(name.toLower(), value);
    changed();
}

QVariant ReportEngine::variable(const QString& name) const {
    const auto it = m_variables.constFind(name.toLower());
    if (it != m_variables.cend())
        return it.value();
    // Template defaults keep their own case, so falling back to them needs a case-insensitive
    // scan.
    if (m_template) {
        for (auto v = m_template->variables.cbegin(); v != m_template->variables.cend(); ++v) {
            if (v.key().compare(name, Qt::CaseInsensitive) == 0)
                return v.value();
        }
    }
    return {};
}

void ReportEngine::bindDataSource(const QString& name, std::shared_ptr<const DataSource> source) {
    // A null source unbinds the name.
    if (source)
        m_sources.insert(name.toLower(), std::move(source));
    else
        m_sources.remove(name.toLower());
    changed();
}

void ReportEngine::unbindAll() {
    m_sources.clear();
    changed();
}

void ReportEngine::setReportTime(const QDateTime& when) {
    m_when = when;
    changed();
}

QString ReportEngine::title() const {
    return m_title.isEmpty() ? m_displayName : m_title;
}

bool ReportEngine::prepare() {
    // Resetting first means a failure leaves no stale pages behind.
    m_prepared = false;
    m_pages.clear();
    m_warnings.clear();
    if (!m_template) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no print template loaded");
        return false;
    }
    ReportLayout::Input in;
    in.report = &*m_template;
    in.sources = m_sources;
    // Template defaults go in first, lower-cased. Caller values are already lower-cased and
    // overwrite them under the same keys.
    for (auto v = m_template->variables.cbegin(); v != m_template->variables.cend(); ++v)
        in.variables.insert(v.key().toLower(), v.value());
    for (auto v = m_variables.cbegin(); v != m_variables.cend(); ++v)
        in.variables.insert(v.key(), v.value());
    in.baseDir = m_baseDir;
    // Without setReportTime the clock is read at each prepare, so a later layout can print a
    // different [Date] or [Time].
    in.now = m_when.isValid() ? m_when : QDateTime::currentDateTime();

    ReportLayout layout(std::move(in));
    // The first pass runs with 0 total pages, so TotalPages prints the current page number. If any
    // text mentions TotalPages, a second pass runs with the first pass's count: 3 pages laid out
    // gives TotalPages = 3 on every page.
    m_pages = layout.run(0);
    if (usesTotalPages(*m_template))
        m_pages = layout.run(int(m_pages.size()));
    m_warnings = layout.warnings();
    // Warnings are logged under vt.report with the display name in front, and the report still
    // counts as prepared.
    for (const QString& w : std::as_const(m_warnings))
        qCWarning(lcReport).noquote() << m_displayName << w;
    m_prepared = true;
    return true;
}

bool ReportEngine::ensurePrepared() {
    return m_prepared || prepare();
}

const QVector<PreparedPage>& ReportEngine::pages() {
    ensurePrepared();
    return m_pages;
}

int ReportEngine::pageCount() {
    return int(pages().size());
}

void ReportEngine::renderPage(QPainter& painter, int pageIndex) {
    // A failed prepare or an out-of-range index paints nothing.
    if (!ensurePrepared() || pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    PageRenderer::paint(painter, m_pages.at(pageIndex));
}

bool ReportEngine::exportPdf(const QString& path) {
    if (!ensurePrepared())
        return false;
    {
        // Opening the file first turns an unwritable path into an error with the system's reason
        // before QPdfWriter is involved.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("无法写入文件：%1（%2）").arg(path, probe.errorString());
            return false;
        }
    }
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(m_displayName);
    writer.setCreator(QCoreApplication::applicationName());
    // Each page gets its own page layout before newPage, so mixed sizes and orientations survive
    // in one PDF. The first page's layout is set before painting begins.
    writer.setPageLayout(pageLayout(m_pages.first().size));
    QPainter painter;
    if (!painter.begin(&writer)) {
        m_error = QStringLiteral("无法写入文件：%1").arg(path);
        return false;
    }
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayout(m_pages.at(i).size));
            writer.newPage();
        }
        PageRenderer::paint(painter, m_pages.at(i));
    }
    return painter.end();
}

bool ReportEngine::print(QPrinter* printer) {
    if (!printer || !ensurePrepared())
        return false;
    int from = 1;
    int to = int(m_pages.size());
    // Only an explicit range with a positive start narrows the 1-based pages. toPage 0 means up to
    // the last page, and a larger toPage is clamped. With 5 pages, fromPage 2 and toPage 9, pages
    // 2 to 5 are printed.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = printer->toPage() > 0 ? std::min(to, printer->toPage()) : to;
    }
    // A start past the last page prints nothing.
    if (from > to)
        return false;
    QVector<int> order;
    for (int p = from; p <= to; ++p)
        order.append(p - 1);
    if (printer->pageOrder() == QPrinter::LastPageFirst)
        std::reverse(order.begin(), order.end());

    printer->setDocName(m_displayName);
    // Full-page mode puts painter coordinates at the paper edge, which matches the zero-margin
    // page layouts.
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout(m_pages.at(order.first()).size));
    QPainter painter;
    if (!painter.begin(printer)) {
        m_error = QStringLiteral("无法打印：%1").arg(printer->printerName());
        return false;
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (i > 0) {
            printer->setPageLayout(pageLayout(m_pages.at(order.at(i)).size));
            printer->newPage();
        }
        PageRenderer::paint(painter, m_pages.at(order.at(i)));
    }
    return painter.end();
}

int ReportEngine::preview(QWidget* parent) {
    if (!ensurePrepared())
        return 0;
    // The dialog is given this engine, so it reads the pages from it while it is open.
    TfrmReportPreview dialog(this, parent);
    return dialog.exec();
}

} // namespace report
