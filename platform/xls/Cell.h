#pragma once

#include <QString>

namespace xls {

// One cell of a worksheet. Date-times are kept as Excel serials (number) with type DateTime.
struct Cell {
    enum class Type { Empty, Blank, Text, Number, Boolean, DateTime };

    Type type = Type::Empty; // Empty: no cell; Blank: a cell with a format and no value
    QString text;
    double number = 0; // the number, the serial of a date-time, or 1/0 for a boolean
    int format = 0;    // index into the workbook's formats
};

} // namespace xls
