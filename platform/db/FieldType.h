#pragma once

namespace db {

enum class Engine { SQLite, PostgreSQL };

enum class FieldType {
    String,
    Memo,
    Integer,  // 32-bit
    LargeInt, // 64-bit
    Float,
    Currency,
    Boolean,
    Date,
    DateTime,
    Blob,
};

} // namespace db
