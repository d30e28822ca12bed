#pragma once

#include <functional>

namespace db {
class ClientDataSet;
}

// A line added through a picker (增加项目, 增加商品, 新增 of a bill's lines): append adds the line to
// lines (and puts the grid's cell editor on it), then, when a line was added, pick opens the picker
// and fills the line from its choice. A picker closed without a choice (X, Esc, 取消) leaves the new
// line as append made it; that line is taken away again, so a cancelled picker adds no line.
void AppendLineThroughPicker(db::ClientDataSet& lines, const std::function<void()>& append,
                             const std::function<void()>& pick);
