/*
 * Runs a Python script with the xlrd library on a workbook and returns what xlrd read, so tests
 * can check their reader against an independent one. read passes the path and the wanted cells as
 * JSON on the script's command line, then parses the one JSON object the script prints. Each
 * failure, from a missing interpreter to a non-zero exit or output that is not JSON, is recorded
 * as a gtest failure and gives an empty object, so the caller's later checks fail instead of
 * crashing.
 */
#include "XlrdProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// An empty wanted list means every cell of every sheet. A non-empty list is applied to each sheet,
// and cells past a row's length are skipped. Date cells become [year, month, day, hour, minute,
// second] through the book's datemode. The palette keeps only indices 8 to 63 that have a colour.
const char* const kScript = R"PY(
import sys, json, xlrd
from xlrd.formatting import excel_default_palette_b8
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
want = json.loads(sys.argv[2])
def font(i):
    f = book.font_list[i]
    return {"name": f.name, "height": f.height, "bold": f.bold, "weight": f.weight, "italic": f.italic,
            "underline": f.underline_type, "struck": f.struck_out, "colour": f.colour_index,
            "charset": f.character_set}
def xf(i):
    x = book.xf_list[i]
    fmt = book.format_map[x.format_key].format_str if x.format_key in book.format_map else None
    b = x.border
    return {"font": font(x.font_index), "format": fmt, "hor": x.alignment.hor_align,
            "vert": x.alignment.vert_align, "wrap": x.alignment.text_wrapped,
            "border": [b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style],
            "borderColour": [b.left_colour_index, b.right_colour_index, b.top_colour_index,
                             b.bottom_colour_index],
            "pattern": x.background.fill_pattern, "fill": x.background.pattern_colour_index}
out = {"datemode": book.datemode,
       "palette": {str(k): list(v) for k, v in book.colour_map.items() if v and 8 <= k <= 63},
       "defaultPalette": [list(c) for c in excel_default_palette_b8], "sheets": []}
for sh in book.sheets():
    s = {"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols,
         "merges": [list(m) for m in sh.merged_cells],
         "widths": {str(c): i.width for c, i in sh.colinfo_map.items()},
         "heights": {str(r): [i.height, i.height_mismatch] for r, i in sh.rowinfo_map.items()},
         "cells": {}}
    cells = want if want else [(r, c) for r in range(sh.nrows) for c in range(sh.row_len(r))]
    for r, c in cells:
        if r >= sh.nrows or c >= sh.row_len(r):
            continue
        cell = sh.cell(r, c)
        v = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            v = list(xlrd.xldate_as_tuple(v, book.datemode))
        s["cells"]["%d,%d" % (r, c)] = {"type": cell.ctype, "value": v, "xf": xf(cell.xf_index)}
    out["sheets"].append(s)
print(json.dumps(out))
)PY";

} // namespace

QJsonObject XlrdProbe::read(const QString& path, const QList<QPair<int, int>>& cells) {
    // The macro comes from the build; an empty value means no interpreter with xlrd was found, and
    // the calling test fails rather than being skipped.
    const QString python = QStringLiteral(VT_XLRD_PYTHON);
    if (python.isEmpty()) {
        ADD_FAILURE() << "no python3 with xlrd (install Debian's python3-xlrd)";
        return {};
    }
    QJsonArray want;
    // Each pair becomes [r, c]; with no pairs the array is [] and the script reports all cells.
    for (const auto& [r, c] : cells)
        want.append(QJsonArray{r, c});
    QProcess process;
    // The script runs through -c, so the workbook path is sys.argv[1] and the compact JSON list is
    // sys.argv[2].
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(kScript), path,
                           QString::fromUtf8(QJsonDocument(want).toJson(QJsonDocument::Compact))});
    // Waits up to 300000 ms, five minutes. A timeout, a crash or a non-zero exit all end here,
    // with the script's standard error in the message.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "xlrd could not read " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    // Only standard output is parsed, so anything else printed there makes the result fail as not
    // JSON.
    const QJsonDocument doc = QJsonDocument::fromJson(process.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "xlrd output is not JSON: " << error.errorString().toStdString();
        return {};
    }
    return doc.object();
}
