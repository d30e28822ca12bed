#include "TextMeasurer.h"

#include <QTextLayout>
#include <QTextOption>

namespace report {

namespace {

constexpr double ReferenceDpi = 1200;
constexpr double MmPerInch = 25.4;

double toMm(double px) {
    return px * MmPerInch / ReferenceDpi;
}

} // namespace

TextMeasurer::TextMeasurer() : m_reference(1, 1, QImage::Format_ARGB32_Premultiplied) {
    const int dpm = qRound(ReferenceDpi / MmPerInch * 1000);
    m_reference.setDotsPerMeterX(dpm);
    m_reference.setDotsPerMeterY(dpm);
}

QFont TextMeasurer::makeFont(const QString& families, double pointSize, bool bold, bool italic,
                             bool underline) {
    QFont font;
    QStringList list;
    for (const QString& f : families.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!f.trimmed().isEmpty())
            list.append(f.trimmed());
    }
    if (!list.isEmpty())
        font.setFamilies(list);
    font.setPointSizeF(pointSize > 0 ? pointSize : 9);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

TextMeasurer::Result TextMeasurer::measure(const QString& text, const QFont& font, double width,
                                           bool wordWrap) const {
    Result result;
    if (text.isEmpty())
        return result;
    const QFont resolved(font, &m_reference);
    const double widthPx = std::max(1.0, width * ReferenceDpi / MmPerInch);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph.isEmpty() ? QStringLiteral(" ") : paragraph, resolved, &m_reference);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(widthPx);
            Line out;
            if (!paragraph.isEmpty()) {
                out.text = paragraph.mid(line.textStart(), line.textLength());
                while (!out.text.isEmpty() && out.text.back().isSpace())
                    out.text.chop(1);
            }
            out.height = toMm(line.height());
            result.height += out.height;
            result.lines.append(out);
        }
        layout.endLayout();
    }
    return result;
}

} // namespace report
