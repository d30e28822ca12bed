/*
 * Parses the XML template format into a ReportTemplate and rejects anything it does not know. read
 * drives a QXmlStreamReader into readReport, which hands each child to readPage, readBand or
 * readData. readData recurses for nested data and calls readGroup, and each band reads its objects
 * through readObject. Each reader returns false at the first problem. fail keeps the first
 * message, with its line, in m_error and raises an error on the stream so that the outer loops
 * stop as well. A template that was only partly read is never returned.
 */
#include "TemplateReader.h"

#include <QFile>
#include <QPageSize>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace report {

namespace {

// An absent attribute gives an empty string, so callers use hasAttr to tell a missing attribute
// from an empty one.
QString attr(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

bool hasAttr(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().hasAttribute(QLatin1String(name));
}

// Accepts true/1/yes and false/0/no in any case, with spaces around them. Anything else, including
// empty text, gives nullopt, so the caller can report it.
std::optional<bool> parseBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// Text that does not parse and non-finite results both give nullopt, so callers only compare
// finite numbers against their limits.
std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Matches a Qt page-size key, such as "A4", ignoring case, and returns its size in millimetres.
// Custom is skipped.
std::optional<QSizeF> namedPageSize(const QString& name) {
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pid = QPageSize::PageSizeId(id);
        if (QPageSize::key(pid).compare(name, Qt::CaseInsensitive) == 0 && pid != QPageSize::Custom)
            return QPageSize::size(pid, QPageSize::Millimeter);
    }
    return std::nullopt;
}

// Maps a band's type attribute to a band type, ignoring case. Unknown names give nullopt.
std::optional<ReportBand::Type> bandType(const QString& name) {
    static const std::pair<const char*, ReportBand::Type> types[] = {
        {"ReportTitle", ReportBand::Type::ReportTitle}, {"PageHeader", ReportBand::Type::PageHeader},
        {"Header", ReportBand::Type::Header},           {"GroupHeader", ReportBand::Type::GroupHeader},
        {"MasterData", ReportBand::Type::MasterData},   {"DetailData", ReportBand::Type::DetailData},
        {"GroupFooter", ReportBand::Type::GroupFooter}, {"Footer", ReportBand::Type::Footer},
        {"Summary", ReportBand::Type::Summary},         {"PageFooter", ReportBand::Type::PageFooter},
    };
    for (const auto& [key, type] : types) {
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

} // namespace

// An open failure puts the file's error text in m_error. Otherwise the whole content goes to read.
std::optional<ReportTemplate> TemplateReader::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return std::nullopt;
    }
    return read(file.readAll());
}

// Clears m_error first, so one reader can parse several documents in turn. The first start element
// must be report.
std::optional<ReportTemplate> TemplateReader::read(const QByteArray& data) {
    m_error.clear();
    QXmlStreamReader xml(data);
    ReportTemplate t;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            sawRoot = true;
            if (xml.name() != QLatin1String("report")) {
                fail(xml, QStringLiteral("the root element must be <report>"));
                return std::nullopt;
            }
            // readReport can return false without calling fail when the stream itself hit an
            // error. In that case the stream's message is recorded.
            if (!readReport(xml, t)) {
                if (m_error.isEmpty())
                    fail(xml, xml.errorString());
                return std::nullopt;
            }
            // Anything after the root element is a parse error that the loop reports below.
        }
    }
    if (xml.hasError()) {
        if (m_error.isEmpty())
            fail(xml, xml.errorString());
        return std::nullopt;
    }
    // Reached when the stream reports no error but no start element was ever seen.
    if (!sawRoot) {
        m_error = QStringLiteral("line 1: no <report> element");
        return std::nullopt;
    }
    return t;
}

// Keeps only the first message, because after an inner failure the outer readers call fail again
// with the stream's generic error. raiseError makes later readNextStartElement calls return false.
// It always returns false, so callers can write return fail(...).
bool TemplateReader::fail(QXmlStreamReader& xml, const QString& message) {
    if (m_error.isEmpty())
        m_error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(message);
    xml.raiseError(message);
    return false;
}

// Any attribute not in allowed fails the element. Names compare case-sensitively, so "Name" is
// rejected where "name" is allowed.
bool TemplateReader::checkAttributes(QXmlStreamReader& xml, const QStringList& allowed) {
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (!allowed.contains(a.name().toString()))
            return fail(xml, QStringLiteral("unknown attribute \"%1\" of <%2>")
                                 .arg(a.name().toString(), xml.name().toString()));
    }
    return true;
}

// Reads the root's attributes, then each child in turn. page and variable may repeat: a later
// variable with the same name replaces the earlier one, and a later page starts from the values
// already set.
bool TemplateReader::readReport(QXmlStreamReader& xml, ReportTemplate& t) {
    if (!checkAttributes(xml, {"name", "font-family", "font-size", "version"}))
        return false;
    t.name = attr(xml, "name");
    if (hasAttr(xml, "font-family"))
        t.fontFamily = attr(xml, "font-family");
    if (hasAttr(xml, "font-size")) {
        const auto size = parseNumber(attr(xml, "font-size"));
        // Zero or negative sizes are rejected. Without the attribute, the template's default size
        // stays.
        if (!size || *size <= 0)
            return fail(xml, QStringLiteral("font-size must be a positive number"));
        t.fontSize = *size;
    }
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("page")) {
            if (!readPage(xml, t))
                return false;
        } else if (name == QLatin1String("variable")) {
            if (!checkAttributes(xml, {"name"}))
                return false;
            // The name is trimmed. The value is the element's text, stored as a string.
            // QVariantMap keys are case-sensitive, so "A" and "a" are two variables.
            const QString varName = attr(xml, "name").trimmed();
            if (varName.isEmpty())
                return fail(xml, QStringLiteral("<variable> needs a name"));
            t.variables.insert(varName, xml.readElementText());
        } else if (name == QLatin1String("band")) {
            ReportBand band;
            if (!readBand(xml, band))
                return false;
            // Title, page header, summary and page footer have one slot each. A second band of the
            // same kind fails; it does not replace the first.
            std::optional<ReportBand>* slot = nullptr;
            switch (band.type) {
            case ReportBand::Type::ReportTitle:
                slot = &t.title;
                break;
            case ReportBand::Type::PageHeader:
                slot = &t.pageHeader;
                break;
            case ReportBand::Type::Summary:
                slot = &t.summary;
                break;
            case ReportBand::Type::PageFooter:
                slot = &t.pageFooter;
                break;
            default:
                return fail(xml, QStringLiteral("a data band's own bands belong inside <data>"));
            }
            if (slot->has_value())
                return fail(xml, QStringLiteral("a report has one band of each kind outside <data>"));
            *slot = std::move(band);
        } else if (name == QLatin1String("data")) {
            DataBand data;
            if (!readData(xml, data, 1))
                return false;
            t.data.push_back(std::move(data));
        } else {
            return fail(xml, QStringLiteral("unknown element <%1>").arg(name.toString()));
        }
    }
    // readNextStartElement returns false both at the closing tag and on an error, so the stream's
    // state decides the result.
    return !xml.hasError();
}

bool TemplateReader::readPage(QXmlStreamReader& xml, ReportTemplate& t) {
    if (!checkAttributes(xml, {"size", "width", "height", "orientation", "endless", "margin-left",
                               "margin-top", "margin-right", "margin-bottom"}))
        return false;
    // Starts from the template's current size, so a named size can be adjusted by width or height,
    // and orientation is applied last. Example: size A4 with orientation landscape gives 297 by
    // 210 mm.
    QSizeF size = t.page.size;
    if (hasAttr(xml, "size")) {
        const auto named = namedPageSize(attr(xml, "size").trimmed());
        if (!named)
            return fail(xml, QStringLiteral("unknown page size \"%1\"").arg(attr(xml, "size")));
        size = *named;
    }
    // Each given dimension must lie in (0, 5000] and replaces that side of the size chosen so far.
    for (const char* dim : {"width", "height"}) {
        if (!hasAttr(xml, dim))
            continue;
        const auto v = parseNumber(attr(xml, dim));
        if (!v || *v <= 0 || *v > 5000)
            return fail(xml, QStringLiteral("page %1 must be between 0 and 5000 mm").arg(QLatin1String(dim)));
        if (qstrcmp(dim, "width") == 0)
            size.setWidth(*v);
        else
            size.setHeight(*v);
    }
    const QString orientation = attr(xml, "orientation").trimmed().toLower();
    // Landscape swaps the sides only when the page is taller than it is wide, so a page that is
    // already wide stays as it is. Portrait and an empty value never swap.
    if (orientation == QLatin1String("landscape")) {
        if (size.width() < size.height())
            size.transpose();
    } else if (!orientation.isEmpty() && orientation != QLatin1String("portrait")) {
        return fail(xml, QStringLiteral("orientation must be portrait or landscape"));
    }
    t.page.size = size;
    if (hasAttr(xml, "endless")) {
        const auto endless = parseBool(attr(xml, "endless"));
        if (!endless)
            return fail(xml, QStringLiteral("endless must be true or false"));
        t.page.endless = *endless;
    }
    // Pointers to member functions let one loop check and set all four margins.
    const std::pair<const char*, void (QMarginsF::*)(qreal)> margins[] = {
        {"margin-left", &QMarginsF::setLeft},
        {"margin-top", &QMarginsF::setTop},
        {"margin-right", &QMarginsF::setRight},
        {"margin-bottom", &QMarginsF::setBottom},
    };
    for (const auto& [key, setter] : margins) {
        if (!hasAttr(xml, key))
            continue;
        const auto v = parseNumber(attr(xml, key));
        if (!v || *v < 0)
            return fail(xml, QStringLiteral("%1 must be a number of millimetres").arg(QLatin1String(key)));
        (t.page.margins.*setter)(*v);
    }
    // The left and right margins must leave some width; for example, a 210 mm page with 105 mm on
    // each side fails. The top and bottom margins are checked only when the page is not endless.
    if (t.page.margins.left() + t.page.margins.right() >= t.page.size.width() ||
        (!t.page.endless && t.page.margins.top() + t.page.margins.bottom() >= t.page.size.height()))
        return fail(xml, QStringLiteral("the margins leave no room on the page"));
    // Any content inside page is skipped without being checked.
    xml.skipCurrentElement();
    return true;
}

// The height is required and may be zero. Only the type's spelling is checked here; whether that
// type may stand in this place is left to the caller.
bool TemplateReader::readBand(QXmlStreamReader& xml, ReportBand& band) {
    if (!checkAttributes(xml, {"type", "name", "height", "visible", "repeat"}))
        return false;
    const auto type = bandType(attr(xml, "type"));
    if (!type)
        return fail(xml, QStringLiteral("unknown band type \"%1\"").arg(attr(xml, "type")));
    band.type = *type;
    band.name = attr(xml, "name");
    const auto height = parseNumber(attr(xml, "height"));
    if (!height || *height < 0)
        return fail(xml, QStringLiteral("a band needs a height in millimetres"));
    band.height = *height;
    // One loop handles both flags; the conditional expression picks which member gets the value.
    for (const char* flag : {"visible", "repeat"}) {
        if (!hasAttr(xml, flag))
            continue;
        const auto v = parseBool(attr(xml, flag));
        if (!v)
            return fail(xml, QStringLiteral("%1 must be true or false").arg(QLatin1String(flag)));
        (qstrcmp(flag, "visible") == 0 ? band.visible : band.repeat) = *v;
    }
    // Every child element is read as an object, and readObject rejects names it does not know.
    while (xml.readNextStartElement()) {
        ReportObject object;
        if (!readObject(xml, object))
            return false;
        band.objects.append(std::move(object));
    }
    return !xml.hasError();
}

// depth is 1 for top-level data. Going deeper than MaxDataDepth fails before anything else is
// read, which limits the recursion.
bool TemplateReader::readData(QXmlStreamReader& xml, DataBand& data, int depth) {
    const bool nested = depth > 1;
    if (depth > MaxDataDepth)
        return fail(xml, QStringLiteral("<data> nested more than %1 deep").arg(MaxDataDepth));
    if (!checkAttributes(xml, {"name", "dataset", "master-fields", "detail-fields"}))
        return false;
    data.name = attr(xml, "name");
    data.dataSet = attr(xml, "dataset").trimmed();
    // Splits on commas or semicolons and drops blank parts, so "id; ,code" gives two fields, id
    // and code.
    auto fieldList = [](const QString& text) {
        QStringList out;
        for (const QString& part :
             text.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
            if (!part.trimmed().isEmpty())
                out.append(part.trimmed());
        }
        return out;
    };
    data.masterFields = fieldList(attr(xml, "master-fields"));
    data.detailFields = fieldList(attr(xml, "detail-fields"));
    // Master and detail fields pair up by position, so both lists must be the same length. A
    // top-level data has no master, so both lists must be empty there.
    if (data.masterFields.size() != data.detailFields.size())
        return fail(xml, QStringLiteral("master-fields and detail-fields must name as many fields"));
    if (!data.masterFields.isEmpty() && !nested)
        return fail(xml, QStringLiteral("master-fields belong to a nested <data>"));

    // haveRows enforces the order: groups and the Header come before the row band, and the Footer
    // and nested data come after it.
    bool haveRows = false;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("data")) {
            if (!haveRows)
                return fail(xml, QStringLiteral("a nested <data> follows its master's data band"));
            DataBand detail;
            if (!readData(xml, detail, depth + 1))
                return false;
            data.details.push_back(std::move(detail));
        } else if (name == QLatin1String("group")) {
            if (haveRows)
                return fail(xml, QStringLiteral("<group> comes before the data band"));
            DataBand::Group group;
            if (!readGroup(xml, group))
                return false;
            data.groups.push_back(std::move(group));
        } else if (name == QLatin1String("band")) {
            ReportBand band;
            if (!readBand(xml, band))
                return false;
            switch (band.type) {
            case ReportBand::Type::Header:
                if (data.header || haveRows)
                    return fail(xml, QStringLiteral("one Header, before the data band"));
                data.header = std::move(band);
                break;
            case ReportBand::Type::MasterData:
            case ReportBand::Type::DetailData:
                if (haveRows)
                    return fail(xml, QStringLiteral("a <data> holds one data band"));
                // Either data type is accepted and then set by depth, so a top-level row band
                // always becomes MasterData and a nested one DetailData.
                band.type = nested ? ReportBand::Type::DetailData : ReportBand::Type::MasterData;
                data.rows = std::move(band);
                haveRows = true;
                break;
            case ReportBand::Type::Footer:
                if (data.footer || !haveRows)
                    return fail(xml, QStringLiteral("one Footer, after the data band"));
                data.footer = std::move(band);
                break;
            default:
                return fail(xml, QStringLiteral("a band of this type does not belong inside <data>"));
            }
        } else {
            return fail(xml, QStringLiteral("unknown element <%1>").arg(name.toString()));
        }
    }
    // An error raised inside a child is passed up. If nothing was recorded, read fills in the
    // stream's message.
    if (xml.hasError())
        return false;
    if (!haveRows)
        return fail(xml, QStringLiteral("<data> needs a MasterData or DetailData band"));
    return true;
}

// The condition must not be blank. A group holds at most one header and one footer, in either
// order, and may hold neither.
bool TemplateReader::readGroup(QXmlStreamReader& xml, DataBand::Group& group) {
    if (!checkAttributes(xml, {"condition"}))
        return false;
    group.condition = attr(xml, "condition");
    if (group.condition.trimmed().isEmpty())
        return fail(xml, QStringLiteral("<group> needs a condition"));
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("band"))
            return fail(xml, QStringLiteral("unknown element <%1>").arg(xml.name().toString()));
        ReportBand band;
        if (!readBand(xml, band))
            return false;
        if (band.type == ReportBand::Type::GroupHeader && !group.header)
            group.header = std::move(band);
        else if (band.type == ReportBand::Type::GroupFooter && !group.footer)
            group.footer = std::move(band);
        else
            return fail(xml, QStringLiteral("a <group> holds one GroupHeader and one GroupFooter"));
    }
    return !xml.hasError();
}

// The element name sets the kind and, with it, the allowed attributes; line objects accept no box,
// frame or fill. Values are then checked in order, and reading stops at the first bad one.
bool TemplateReader::readObject(QXmlStreamReader& xml, ReportObject& o) {
    const auto element = xml.name();
    static const QStringList common = {"name", "visible"};
    static const QStringList boxed = {"left",  "top",         "width",       "height",
                                      "frame", "frame-width", "frame-color", "fill"};
    QStringList allowed = common;
    if (element == QLatin1String("text")) {
        o.kind = ReportObject::Kind::Text;
        allowed << boxed << QStringList{"font-family", "font-size", "bold",       "italic", "underline",
                                        "color",       "align",     "valign",     "format", "wrap",
                                        "stretch",     "padding",   "expressions"};
    } else if (element == QLatin1String("picture")) {
        o.kind = ReportObject::Kind::Picture;
        allowed << boxed << QStringList{"file", "scale", "center"};
    } else if (element == QLatin1String("line")) {
        o.kind = ReportObject::Kind::Line;
        allowed << QStringList{"x1", "y1", "x2", "y2", "width", "color"};
    } else {
        return fail(xml, QStringLiteral("unknown object <%1>").arg(element.toString()));
    }
    if (!checkAttributes(xml, allowed))
        return false;
    o.name = attr(xml, "name");

    // An absent key leaves the default unchanged and succeeds. A present value must have a
    // magnitude of at most 5000, and must not be negative unless allowNegative is set; every call
    // here passes false.
    auto number = [&](const char* key, double& out, bool allowNegative) {
        if (!hasAttr(xml, key))
            return true;
        const auto v = parseNumber(attr(xml, key));
        if (!v || (!allowNegative && *v < 0) || std::fabs(*v) > 5000)
            return fail(xml, QStringLiteral("%1 must be a number of millimetres").arg(QLatin1String(key)));
        out = *v;
        return true;
    };
    auto flag = [&](const char* key, bool& out) {
        if (!hasAttr(xml, key))
            return true;
        const auto v = parseBool(attr(xml, key));
        if (!v)
            return fail(xml, QStringLiteral("%1 must be true or false").arg(QLatin1String(key)));
        out = *v;
        return true;
    };
    // Parsed with QColor::fromString, so any name or hex form QColor accepts works. An invalid
    // result fails.
    auto colour = [&](const char* key, QColor& out) {
        if (!hasAttr(xml, key))
            return true;
        const QColor c = QColor::fromString(attr(xml, key).trimmed());
        if (!c.isValid())
            return fail(xml, QStringLiteral("%1 is not a colour").arg(QLatin1String(key)));
        out = c;
        return true;
    };
    if (!flag("visible", o.visible))
        return false;

    // For lines, "width" is the stroke width and "color" is stored in o.color. Any content of the
    // element is skipped.
    if (o.kind == ReportObject::Kind::Line) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!number("x1", x1, false) || !number("y1", y1, false) || !number("x2", x2, false) ||
            !number("y2", y2, false) || !number("width", o.lineWidth, false) || !colour("color", o.color))
            return false;
        o.line = QLineF(x1, y1, x2, y2);
        xml.skipCurrentElement();
        return true;
    }

    double left = 0, top = 0, width = 0, height = 0;
    if (!number("left", left, false) || !number("top", top, false) || !number("width", width, false) ||
        !number("height", height, false) || !number("frame-width", o.frameWidth, false) ||
        !colour("frame-color", o.frameColor) || !colour("fill", o.fill))
        return false;
    o.rect = QRectF(left, top, width, height);
    // A comma-separated list of sides, combined with OR and read ignoring case. "none" adds
    // nothing, so "none" or an empty value clears the frame, and "left,top" gives 3.
    if (hasAttr(xml, "frame")) {
        o.frameSides = 0;
        for (const QString& side : attr(xml, "frame").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString s = side.trimmed().toLower();
            if (s == QLatin1String("all"))
                o.frameSides |= ReportObject::FrameAll;
            else if (s == QLatin1String("left"))
                o.frameSides |= ReportObject::FrameLeft;
            else if (s == QLatin1String("top"))
                o.frameSides |= ReportObject::FrameTop;
            else if (s == QLatin1String("right"))
                o.frameSides |= ReportObject::FrameRight;
            else if (s == QLatin1String("bottom"))
                o.frameSides |= ReportObject::FrameBottom;
            else if (s != QLatin1String("none"))
                return fail(xml, QStringLiteral("unknown frame side \"%1\"").arg(side));
        }
    }

    // Pictures pass the same box checks as text first. file is stored exactly as written,
    // expressions included.
    if (o.kind == ReportObject::Kind::Picture) {
        o.file = attr(xml, "file");
        if (hasAttr(xml, "scale")) {
            const QString s = attr(xml, "scale").trimmed().toLower();
            if (s == QLatin1String("shrink"))
                o.scale = ReportObject::Scale::Shrink;
            else if (s == QLatin1String("fit"))
                o.scale = ReportObject::Scale::Fit;
            else if (s == QLatin1String("fill"))
                o.scale = ReportObject::Scale::Fill;
            else if (s == QLatin1String("none"))
                o.scale = ReportObject::Scale::None;
            else
                return fail(xml, QStringLiteral("scale must be shrink, fit, fill or none"));
        }
        if (!flag("center", o.center))
            return false;
        xml.skipCurrentElement();
        return true;
    }

    // An absent font-family leaves the field empty. font-size must lie in (0, 500] points.
    o.fontFamily = attr(xml, "font-family");
    if (hasAttr(xml, "font-size")) {
        const auto size = parseNumber(attr(xml, "font-size"));
        if (!size || *size <= 0 || *size > 500)
            return fail(xml, QStringLiteral("font-size must be a positive number of points"));
        o.fontSize = *size;
    }
    if (!flag("bold", o.bold) || !flag("italic", o.italic) || !flag("underline", o.underline) ||
        !colour("color", o.color) || !flag("wrap", o.wordWrap) || !flag("expressions", o.expressions) ||
        !number("padding", o.padding, false))
        return false;
    // Horizontal and vertical alignment have separate defaults, so giving only align keeps
    // vertical centring.
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignVCenter;
    if (hasAttr(xml, "align")) {
        const QString a = attr(xml, "align").trimmed().toLower();
        if (a == QLatin1String("left"))
            horizontal = Qt::AlignLeft;
        else if (a == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
        else if (a == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else
            return fail(xml, QStringLiteral("align must be left, center or right"));
    }
    if (hasAttr(xml, "valign")) {
        const QString a = attr(xml, "valign").trimmed().toLower();
        if (a == QLatin1String("top"))
            vertical = Qt::AlignTop;
        else if (a == QLatin1String("center"))
            vertical = Qt::AlignVCenter;
        else if (a == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else
            return fail(xml, QStringLiteral("valign must be top, center or bottom"));
    }
    o.alignment = horizontal | vertical;
    o.format = attr(xml, "format");
    // An absent stretch keeps the default, None.
    if (hasAttr(xml, "stretch")) {
        const QString s = attr(xml, "stretch").trimmed().toLower();
        if (s == QLatin1String("none"))
            o.stretch = ReportObject::Stretch::None;
        else if (s == QLatin1String("text"))
            o.stretch = ReportObject::Stretch::Text;
        else if (s == QLatin1String("band"))
            o.stretch = ReportObject::Stretch::Band;
        else
            return fail(xml, QStringLiteral("stretch must be none, text or band"));
    }
    // The text is the element's character content. ErrorOnUnexpectedElement makes a child element
    // inside the text an error, which is then recorded through fail.
    o.text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return !xml.hasError() || fail(xml, xml.errorString());
}

} // namespace report
