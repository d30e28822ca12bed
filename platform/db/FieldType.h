#pragma once

namespace db {

enum class Engine { SQLite, PostgreSQL };

enum class FieldType {
    String,
    Memo,
    Integer,  // 32-bit
    LargeInt, // 64-bit
    Float,
    Currency, // money, held to the cent
    Price,    // a unit price, held to four decimals
    Boolean,
    Date,
    DateTime,
    Blob,
};

} // namespace db
