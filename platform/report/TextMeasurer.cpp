#include "TextMeasurer.h"

#include <QTextLayout>
#include <cmath>

namespace report {

namespace {

constexpr double ReferenceDpi = 1200;
constexpr double MmPerInch = 25.4;
// Half a pixel of the reference resolution: what a line may exceed its width by and still fit.
constexpr double FitTolerancePx = 0.5;

double toMm(double px) {
    return px * MmPerInch / ReferenceDpi;
}

double toPx(double mm) {
    return mm * ReferenceDpi / MmPerInch;
}

QStringList paragraphsOf(const QString& text) {
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalised.split(QLatin1Char('\n'));
}

QTextOption optionFor(QTextOption::WrapMode mode) {
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(mode);
    return option;
}

// Written between letters, digits and signs, U+2060 WORD JOINER keeps a line from breaking there;
// it is invisible and takes no width. The line breaker alone breaks "1,237.80" after its comma.
constexpr char16_t WordJoiner = 0x2060;

// Chinese, Japanese and Korean characters and their punctuation: a line may break beside them.
bool wide(QChar c) {
    if (c.isSurrogate())
        return true; // the rare ideographs beyond the basic plane; never split a pair
    const ushort u = c.unicode();
    if ((u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
        return true;
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// The paragraph with a word joiner between every two neighbours but spaces and pairs of wide
// characters: a line breaks only at a space or between two Chinese characters, so numbers, codes,
// plates ("苏A12345"), telephone numbers and dates ("2026年1月5日") stay whole.
QString glued(const QString& paragraph) {
    QString out;
    out.reserve(paragraph.size() * 2);
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph.at(i);
        if (i > 0) {
            const QChar before = paragraph.at(i - 1);
            if (!before.isSpace() && !c.isSpace() && !(wide(before) && wide(c)) && !c.isMark() &&
                !c.isLowSurrogate())
                out.append(QChar(WordJoiner));
        }
        out.append(c);
    }
    return out;
}

QString unglued(QString text) {
    text.remove(QChar(WordJoiner));
    return text;
}

QFont sized(const QFont& font, double pointSize) {
    QFont f = font;
    f.setPointSizeF(pointSize);
    return f;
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
                                           QTextOption::WrapMode mode) const {
    Result result;
    result.font = font;
    if (text.isEmpty())
        return result;
    const QFont resolved(font, &m_reference);
    const double widthPx = std::max(1.0, toPx(width));
    const QTextOption option = optionFor(mode);
    for (const QString& original : paragraphsOf(text)) {
        const QString paragraph = mode == QTextOption::NoWrap ? original : glued(original);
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
                out.text = unglued(paragraph.mid(line.textStart(), line.textLength()));
                while (!out.text.isEmpty() && out.text.back().isSpace())
                    out.text.chop(1);
                if (mode != QTextOption::NoWrap && line.naturalTextWidth() > widthPx + FitTolerancePx)
                    result.overflow = true;
                result.widest = std::max(result.widest, toMm(line.naturalTextWidth()));
            }
            out.height = toMm(line.height());
            result.height += out.height;
            result.lines.append(out);
        }
        layout.endLayout();
    }
    return result;
}

TextMeasurer::Result TextMeasurer::fit(const QString& text, const QFont& font, double width,
                                       bool wordWrap) const {
    if (!wordWrap)
        return measure(text, font, width, QTextOption::NoWrap);
    Result result = measure(text, font, width, QTextOption::WordWrap);
    if (!result.overflow)
        return result;
    // Design metrics scale with the point size: the size at which the widest word fits, then a few
    // smaller steps for what rounding leaves.
    const double size = font.pointSizeF();
    const double floor = size * kMinShrink;
    const double word = widestWord(text, font);
    double next = word > 0 ? std::floor(size * std::max(0.0, width) / word * 10) / 10 : floor;
    for (int step = 0; step < 6; ++step) {
        next = std::max(floor, std::min(next, size - 0.1));
        result = measure(text, sized(font, next), width, QTextOption::WordWrap);
        if (!result.overflow || next <= floor)
            break;
        next -= std::max(0.1, next * 0.03);
    }
    if (result.overflow)
        result = measure(text, sized(font, floor), width, QTextOption::WrapAtWordBoundaryOrAnywhere);
    return result;
}

double TextMeasurer::naturalWidth(const QString& text, const QFont& font) const {
    return measure(text, font, 1e6, QTextOption::NoWrap).widest;
}

double TextMeasurer::widestWord(const QString& text, const QFont& font) const {
    // Broken at a width of one pixel, every line holds one word.
    return measure(text, font, 0, QTextOption::WordWrap).widest;
}

} // namespace report
