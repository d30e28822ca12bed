/*
 * Keeps the rows of a provider's query in memory, shows a filtered, sorted and master-linked view
 * of them with a cursor, edits one record at a time and writes the posted changes back to one
 * table. Open and refresh run load, which fixes the fields from the result and the declared
 * definitions and stores every value in its field's canonical type; rebuildView then picks and
 * orders the storage rows the cursor walks. Edit and insert fill a buffer that post validates and
 * stores, keeping the database's values in originals and an undo entry in the log. applyPending
 * turns pending rows into insert, delete or modify statements inside a transaction, and after the
 * commit mergeApplied marks what was written as the database's. Signals are held while controls
 * are disabled, and details re-filter whenever their master's current row changes.
 */
#include "ClientDataSet.h"

#include "Connection.h"
#include "MessageBoxes.h"
#include "NumberText.h"
#include "SqliteRows.h"

#include <QPointer>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace db {

namespace {

// An invalid QVariant, which is how the store holds null, and a valid variant that is null both
// count as null.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Two nulls are equal and a null never equals a value; otherwise QVariant equality decides. Change
// detection, link matching, key look-ups and locate all compare through this.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an && bn;
    return a == b;
}

// The metatype that every stored value of a field type has: String and Memo share QString, and
// Float, Currency and Price share double. A value outside the switch gives UnknownType.
int canonicalTypeId(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return QMetaType::QString;
    case FieldType::Integer:
        return QMetaType::Int;
    case FieldType::LargeInt:
        return QMetaType::LongLong;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Price:
        return QMetaType::Double;
    case FieldType::Boolean:
        return QMetaType::Bool;
    case FieldType::Date:
        return QMetaType::QDate;
    case FieldType::DateTime:
        return QMetaType::QDateTime;
    case FieldType::Blob:
        return QMetaType::QByteArray;
    }
    return QMetaType::UnknownType;
}

// True when a 64-bit integer can become an int without loss; load uses it to narrow SQLite's
// 64-bit integers into Integer cells.
bool fitsInt(qlonglong n) {
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Reads the QString held by a variant in place, with no conversion or copy; it is only valid on a
// variant that holds a QString, as canonical String and Memo cells do.
const QString& textOf(const QVariant& v) {
    return *static_cast<const QString*>(v.constData());
}

// Needs only operator< on T: -1 when a sorts first, 1 when b does, 0 when neither does.
template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Order of two canonical values of a field; nulls first, texts case-insensitive.
int compareValues(FieldType type, const QVariant& a, const QVariant& b) {
    // A null sorts before any value: a null a against a non-null b gives -1, and two nulls are
    // equal.
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        const QString& x = textOf(a);
        const QString& y = textOf(b);
        // Texts that differ only in case fall back to a case-sensitive compare, so "abc" and "ABC"
        // still get a fixed order rather than counting as equal.
        const int c = QString::compare(x, y, Qt::CaseInsensitive);
        return c != 0 ? c : QString::compare(x, y, Qt::CaseSensitive);
    }
    case FieldType::Integer:
    case FieldType::LargeInt:
        return threeWay(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Price:
        return threeWay(a.toDouble(), b.toDouble());
    case FieldType::Boolean:
        // false sorts before true.
        return threeWay(int(a.toBool()), int(b.toBool()));
    case FieldType::Date:
        return threeWay(a.toDate(), b.toDate());
    case FieldType::DateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case FieldType::Blob:
        return threeWay(a.toByteArray(), b.toByteArray());
    }
    // Only reached with a type value outside the switch.
    return 0;
}

// Maps a driver metatype to a field type. Every unlisted type, QString included, becomes String;
// for example LongLong becomes LargeInt and Float becomes Float.
FieldType typeOfMeta(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// The error thrown for an unknown field name by requireField, RecordView::value and fieldByName.
Error fieldNotFound(const QString& name) {
    return Error(QStringLiteral("Field '%1' not found").arg(name));
}

} // namespace

// The values of a data set, kept in blocks of a fixed size. A large data set neither copies its
// values while it grows nor takes them in one piece so large that the allocator maps fresh memory
// for it on every load and gives it back on every close (the page faults of that cost more than
// the loading itself); blocks freed by one data set are reused by the next.
class CellStore {
public:
    // Counts values, not rows; a row takes nf of them.
    qsizetype size() const { return m_size; }
    // The high bits choose the block and the low ten bits the slot: index 2050 is block 2, slot 2.
    const QVariant& at(qsizetype i) const { return m_blocks[size_t(i >> kShift)][size_t(i & kMask)]; }
    QVariant& operator[](qsizetype i) { return m_blocks[size_t(i >> kShift)][size_t(i & kMask)]; }
    // A new block is opened with its full capacity reserved once the last one is full. No block
    // ever grows past its reservation, so stored values never move.
    void push_back(QVariant&& v) {
        if (m_blocks.empty() || m_blocks.back().size() == size_t(kBlock)) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(size_t(kBlock));
        }
        m_blocks.back().push_back(std::move(v));
        ++m_size;
    }
    // Growing appends null values; shrinking pops from the end and drops a block once it is empty.
    // insertRow and dropNewRow use it to add or take away one row of nf cells.
    void resize(qsizetype n) {
        while (m_size < n)
            push_back(QVariant());
        while (m_size > n) {
            m_blocks.back().pop_back();
            if (m_blocks.back().empty())
                m_blocks.pop_back();
            --m_size;
        }
    }
    // Drops every block; the next push_back starts a fresh one.
    void clear() {
        m_blocks.clear();
        m_size = 0;
    }

private:
    static constexpr int kShift = 10; // 1,024 values, 32 KiB a block
    // 1,024 values a block; kMask is 1,023.
    static constexpr qsizetype kBlock = qsizetype(1) << kShift;
    static constexpr qsizetype kMask = kBlock - 1;
    // Every block except the last holds exactly kBlock values, which the index arithmetic of at()
    // depends on.
    std::vector<std::vector<QVariant>> m_blocks;
    qsizetype m_size = 0;
};

// Every piece of a data set's state, shared by all of its operations. Storage rows never move
// while the data set is open, so rows are named by their storage index in meta, originals, the
// log, the in-flight map and the view.
struct ClientDataSet::Impl {
    struct RowMeta {
        // Twelve bytes a row: the record is allocated for every loaded row. The counters count the
        // changes made to one data set between two opens, which stay far below 2^32.
        UpdateStatus status = UpdateStatus::Unmodified;
        bool dead = false;   // not part of the data (an inserted row removed again, a merged delete)
        bool fresh = false;  // created by insert or append and not posted yet
        quint32 version = 0; // changes with every change of the row
        quint32 seq = 0;     // order of the row's first pending change; applied in this order
    };
    // What undoing one change restores.
    struct LogEntry {
        int row = -1;
        // The row's bookkeeping as it was before the change; undo restores it as it stands.
        RowMeta before;
        std::vector<QVariant> values; // stored values before the change; empty when it kept them
        // A copy of the row's originals entry before the change; empty when there was none, and
        // undo then removes the entry.
        std::optional<std::vector<QVariant>> original;
    };
    // A change written inside a transaction that has not committed yet: what the database holds
    // for the row once it does. The entry is live while the transaction can still commit; the
    // connection drops the merge callback (and with it the token) when it rolls back.
    struct InFlight {
        // Weak, so it expires once the connection drops the commit callback that owns the shared
        // token; pruneInflight removes expired entries.
        std::weak_ptr<int> token;
        // The address of that apply's token; it tells mergeApplied which apply wrote the entry.
        const void* id = nullptr;
        // The row's version when it was written; if the row's version differs at the merge, it
        // changed again afterwards.
        quint32 version = 0;
        // Whether the database holds the row after the write. values is filled only when it does.
        bool exists = false;
        std::vector<QVariant> values;
    };
    // A field index and its direction, parsed from the index field names.
    struct SortKey {
        int field;
        bool desc;
    };

    // q is the owning data set; Impl lives exactly as long as it.
    explicit Impl(ClientDataSet* owner) : q(owner) {}

    ClientDataSet* q;

    // The declared field definitions; load matches them to result columns by name.
    QVector<FieldDef> defs;
    // One Field per value of a row, in storage order. rebuildFields hands an existing Field over
    // to the new layout when the names match.
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<FieldType> types;
    std::vector<int> canon; // canonical metatype id per field
    // The field count, which is also the number of cells in each row.
    int nf = 0;

    // Rows in storage order, nf values each, every value canonical for its field (null is an
    // invalid QVariant). Values are converted while they are loaded, when the driver's value is
    // still in the cache, so that reading a cell is a plain look-up.
    CellStore cells;
    // One entry per storage row, so cells.size() always equals meta.size() * nf.
    std::vector<RowMeta> meta;
    // Keyed by storage row. Only rows whose first pending change was an edit or a delete have an
    // entry, holding their values from before that change.
    std::unordered_map<int, std::vector<QVariant>> originals; // values the database holds
    // Undo entries, oldest first; undoLastChange takes from the back.
    std::vector<LogEntry> log;
    // Per storage row, the writes of applies whose transaction has not committed yet; the newest
    // is last, and baseOf reads it.
    std::unordered_map<int, std::vector<InFlight>> inflight;
    quint32 seqCounter = 0;
    // Both counters only grow while the data set is open, so each new seq or version is larger
    // than every earlier one.
    quint32 versionCounter = 0;
    // Raised by every clearRows; a commit callback registered before a reload or a close finds a
    // different number and does nothing.
    int generation = 0;

    std::vector<int> view; // visible rows in order
    // A position in view, -1 when there is no current row.
    int cur = -1;

    std::vector<QVariant> buffer; // the record being edited or inserted
    bool bufferModified = false;  // a value of it was changed after the edit or the new record began
    // The storage row whose values the buffer holds, -1 when not editing.
    int editRow = -1;
    int insertFrom = -1; // storage row that was current before an insert
    // The cursor flags from before an insert, restored when the new row is dropped.
    bool insertBof = true;
    bool insertEof = true;

    // Used only while m_filtered is on.
    Filter filter;
    std::vector<SortKey> sortKeys;
    // Fields whose combined values validateRecord keeps unique among posted rows.
    QStringList uniqueKey;

    ClientDataSet* master = nullptr;
    // Paired with detailFields by position: the i-th master field feeds the i-th detail field.
    QStringList masterFields;
    QStringList detailFields;
    bool linked = false; // the master had a current row when the view was built
    // The master's link values, already converted to the detail fields' types.
    QVariantList linkValues;
    // Field indexes of detailFields, refreshed by each rebuildView before visible reads them.
    std::vector<int> detailIdx;
    // Data sets that have this one as master; notifyDetails and checkBrowseMode reach them through
    // it.
    std::vector<ClientDataSet*> details;

    // Set when the state changed while signals were held; enableControls then sends one
    // stateChanged.
    bool stateDirty = false;

    // --- storage
    int rowCount() const { return int(meta.size()); }
    // Cells are stored row by row: with nf = 3, row 2, field 1 sits at index 7.
    const QVariant& cell(int r, int f) const { return cells.at(qsizetype(r) * nf + f); }
    std::vector<QVariant> rowValues(int r) const {
        std::vector<QVariant> out;
        out.reserve(size_t(nf));
        for (int f = 0; f < nf; ++f)
            out.push_back(cell(r, f));
        return out;
    }
    // values must hold nf entries; a shorter vector would be read past its end.
    void setRowValues(int r, const std::vector<QVariant>& values) {
        for (int f = 0; f < nf; ++f)
            cells[qsizetype(r) * nf + f] = values[size_t(f)];
    }
    // The storage row under the cursor, or -1 when the cursor is off the view.
    int currentRow() const { return cur >= 0 && cur < int(view.size()) ? view[cur] : -1; }
    // Checks the current position first, which is usually the row asked for, before a linear
    // search over the view.
    int indexInView(int r) const {
        if (r < 0)
            return -1;
        if (cur >= 0 && cur < int(view.size()) && view[cur] == r)
            return cur;
        const auto it = std::find(view.begin(), view.end(), r);
        return it == view.end() ? -1 : int(it - view.begin());
    }

    // Linear and case-insensitive; the first match wins, and an unknown name gives -1.
    int fieldIndex(const QString& name) const {
        for (int i = 0; i < nf; ++i)
            if (fields[i]->fieldName().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int requireField(const QString& name) const {
        const int f = fieldIndex(name);
        if (f < 0)
            throw fieldNotFound(name);
        return f;
    }
    // The data set's name for error messages, or the class name when it has none.
    QString label() const { return q->name().isEmpty() ? QStringLiteral("ClientDataSet") : q->name(); }

    // --- signals (held back while controls are disabled)
    bool quiet() const { return q->m_disableCount > 0; }
    // These three helpers send nothing while controls are disabled; enableControls sends one
    // layout and current-row update instead.
    void emitLayout() {
        if (!quiet())
            emit q->layoutReset();
    }
    void emitCurrent() {
        if (!quiet())
            emit q->currentChanged(cur);
    }
    // A negative position (a row not in view) sends nothing.
    void emitRow(int pos) {
        if (!quiet() && pos >= 0)
            emit q->rowChanged(pos);
    }
    // Setting the same state again sends nothing. While signals are held, only the flag is set, so
    // the handlers see a single stateChanged later.
    void setState(DataSetState s) {
        if (q->m_state == s)
            return;
        q->m_state = s;
        if (quiet())
            stateDirty = true;
        else
            emit q->stateChanged();
    }
    // Handlers are optional; an exception thrown by a handler passes through to the caller of the
    // operation.
    void fire(const Event& e) {
        if (e)
            e(*q);
    }

    void checkActive() const {
        if (!q->active())
            throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(label()));
    }

    // --- structure
    void rebuildFields(const std::vector<FieldDef>& shape, bool redefine);
    std::vector<FieldDef> declaredShape() const { return std::vector<FieldDef>(defs.begin(), defs.end()); }
    void clearRows();
    void load();

    // --- view
    bool visible(int r) const;
    bool rowLess(int a, int b) const;
    void resolveSort();
    void rebuildView();
    void relayout(int keepRow);
    void showFromFirst();
    void placeRow(int r, int oldPos);
    void notifyDetails();
    bool masterLink(QVariantList* values) const;
    void followMaster(bool force);
    void askControls();
    void checkBrowseMode();

    // --- operations
    void scroll(int how, int target);
    void insertRow(bool atEnd);
    void dropNewRow();
    void edit();
    void post();
    void validateRecord();
    void store();
    void cancel();
    void remove();

    // --- change log
    void logChange(int r, bool withValues, bool wasFresh);
    void forgetLog(int r);
    void revertRowData(int r);
    void pruneInflight();
    bool hasInflight();
    std::vector<int> keyFields(const QVector<ColumnInfo>* columns) const;
    void mergeApplied(const void* id, const std::vector<int>& rows);
};

// ---------------------------------------------------------------------------------------------
// structure

void ClientDataSet::Impl::rebuildFields(const std::vector<FieldDef>& shape, bool redefine) {
    // The old Fields are moved out so that those whose names still appear can be taken over. Any
    // that are not taken are destroyed when old goes out of scope.
    std::vector<std::unique_ptr<Field>> old = std::move(fields);
    fields.clear();
    for (int i = 0; i < int(shape.size()); ++i) {
        std::unique_ptr<Field> f;
        // A Field already taken leaves a null slot, which this test skips, so no old Field serves
        // two columns.
        for (auto& o : old)
            if (o && o->fieldName().compare(shape[i].name, Qt::CaseInsensitive) == 0) {
                f = std::move(o);
                break;
            }
        if (f) {
            // Settings made on the field stay over a reopen; its shape follows the source.
            f->m_index = i;
            // setFieldDefs and addFieldDef replace the whole definition; an open or reload keeps
            // the field's own settings and takes only the type and size.
            if (redefine) {
                f->m_def = shape[i];
            } else {
                f->m_def.type = shape[i].type;
                f->m_def.size = shape[i].size;
            }
        } else {
            f = std::make_unique<Field>(q, i, shape[i]);
        }
        fields.push_back(std::move(f));
    }
    // types and canon are recomputed from the final fields, since a reused Field may have changed
    // type.
    nf = int(fields.size());
    types.clear();
    canon.clear();
    for (const auto& f : fields) {
        types.push_back(f->dataType());
        canon.push_back(canonicalTypeId(f->dataType()));
    }
}

// Drops all rows, change bookkeeping, the view and the edit buffer, but keeps the fields and
// leaves the state as it is. Raising generation makes pending commit callbacks ignore this data
// set's new rows.
void ClientDataSet::Impl::clearRows() {
    cells.clear();
    meta.clear();
    originals.clear();
    log.clear();
    inflight.clear();
    view.clear();
    cur = -1;
    buffer.clear();
    editRow = -1;
    ++generation;
}

// Runs the provider's query, builds the field layout from the result record and the declared
// definitions, then reads every row into cells as canonical values. It throws when there is no
// provider.
void ClientDataSet::Impl::load() {
    Provider* provider = q->m_provider;
    if (!provider)
        throw Error(QStringLiteral("%1: Missing data provider").arg(label()));
    Query& query = provider->query();
    // May be empty, in which case no column information is looked up.
    const QString table = provider->updateTable();
    // Read before the statement (no other statement may run while its rows are read) and held as a
    // copy: a read that opens the connection again drops the columns the connection kept.
    const QVector<ColumnInfo> columns = table.isEmpty() || !provider->connection()
                                            ? QVector<ColumnInfo>()
                                            : provider->connection()->tableColumns(table);
    query.exec();
    QSqlQuery& raw = query.raw();
    // Column names and driver metatypes come from the record; declared types and keys come from
    // the table's column list.
    const QSqlRecord rec = raw.record();
    const int nq = rec.count();
    bool more = raw.next(); // on the first row, whose values may settle a column's type

    // Result columns come first, in result order; declared definitions with no matching column
    // follow them.
    std::vector<FieldDef> shape;
    // Marks the declared definitions already used, so each one matches at most one result column.
    std::vector<bool> declaredUsed(defs.size(), false);
    auto taken = [&](const QString& name) {
        return std::any_of(shape.begin(), shape.end(),
                           [&](const FieldDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // A name used twice gets the lowest free suffix: a second "id" becomes "id_1", a third "id_2".
    for (int i = 0; i < nq; ++i) {
        QString name = rec.fieldName(i);
        const bool renamed = taken(name);
        if (renamed) {
            int n = 1;
            while (taken(name + QStringLiteral("_%1").arg(n)))
                ++n;
            name += QStringLiteral("_%1").arg(n);
        }
        FieldDef def;
        bool found = false;
        // A declared definition with the same name wins and is taken whole; no type or key is
        // looked up for it.
        for (int k = 0; k < defs.size(); ++k)
            if (!declaredUsed[k] && defs[k].name.compare(name, Qt::CaseInsensitive) == 0) {
                def = defs[k];
                declaredUsed[k] = true;
                found = true;
                break;
            }
        if (!found) {
            // A field that kept its spelling from an earlier open keeps it.
            for (const auto& f : fields)
                if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) {
                    name = f->fieldName();
                    break;
                }
            def.name = name;
            def.type = typeOfMeta(rec.field(i).metaType().id());
            // SQLite names the table a column comes from, and its metatypes know no date-times:
            // a column of another table takes its declared type from there.
            const QString source = rec.field(i).tableName();
            // A column counts as the update table's when the driver names no table, or names the
            // last dot-separated part of the update table: for "main.orders", that is "orders".
            const bool fromUpdateTable =
                source.isEmpty() ||
                source.compare(table.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) == 0;
            const QVector<ColumnInfo> lookIn = !fromUpdateTable && provider->connection()
                                                   ? provider->connection()->tableColumns(source)
                                                   : columns;
            const ColumnInfo* column = nullptr;
            // The look-up uses the driver's own column name, not the suffixed name given to a
            // duplicate.
            for (const ColumnInfo& c : lookIn)
                if (c.name.compare(rec.fieldName(i), Qt::CaseInsensitive) == 0) {
                    column = &c;
                    break;
                }
            if (column) {
                def.type = column->type;
                def.size = column->size;
                // Required and key flags come only from the update table's own columns under their
                // own names; a renamed duplicate or another table's column leaves both false.
                if (fromUpdateTable && !renamed) {
                    // Required means NOT NULL without a default, since the database fills in a
                    // column that has a default.
                    def.required = column->notNull && !column->hasDefault;
                    def.inKey = column->primaryKey;
                }
            } else if (!source.isEmpty() && def.type == FieldType::String && more) {
                // A renamed column of a compound statement (x AS TotalSum in the last part of a
                // UNION): SQLite gives the type its table declares, which the driver reads as
                // text for "double precision". The first row's value tells the type instead.
                const int id = raw.value(i).typeId();
                if (id == QMetaType::Double)
                    def.type = FieldType::Float;
                else if (id == QMetaType::LongLong)
                    def.type = FieldType::LargeInt;
            }
        }
        shape.push_back(def);
    }
    // Declared fields with no result column stay in the layout; their cells are filled with nulls
    // below.
    for (int k = 0; k < defs.size(); ++k)
        if (!declaredUsed[k])
            shape.push_back(defs[k]);

    // The previous rows are dropped only here, after the statement has run and the layout is
    // known.
    clearRows();
    rebuildFields(shape, false);
    // A value the driver gives in the field's canonical type is kept as it is, unless the type
    // needs normalising (date-times to the second, money to the cent, prices to four decimals); any
    // other goes through Field::convert. Nulls of every type are stored as an invalid QVariant.
    std::vector<int> keep(size_t(nq), QMetaType::UnknownType);
    for (int i = 0; i < nq; ++i)
        if (types[size_t(i)] != FieldType::DateTime && types[size_t(i)] != FieldType::Currency &&
            types[size_t(i)] != FieldType::Price)
            keep[size_t(i)] = canon[size_t(i)];
    // SQLite's rows after the first are read in place where the engine allows (SqliteRows).
    const std::unique_ptr<SqliteRows> inPlace = more ? SqliteRows::attach(raw) : nullptr;
    // The first row is always read from the query, which raw.next() already placed on it; later
    // rows come from inPlace when it was attached, else from further raw.next() calls.
    for (bool first = true; more; more = inPlace ? inPlace->next() : raw.next(), first = false) {
        for (int i = 0; i < nq; ++i) {
            QVariant v = inPlace && !first ? inPlace->value(i) : raw.value(i);
            if (v.isNull())
                cells.push_back(QVariant());
            else if (v.typeId() == keep[size_t(i)])
                cells.push_back(std::move(v));
            else if (keep[size_t(i)] == QMetaType::Int && v.typeId() == QMetaType::LongLong &&
                     fitsInt(v.toLongLong()))
                // SQLite hands every integer over as a 64-bit value.
                cells.push_back(QVariant(int(v.toLongLong())));
            else
                cells.push_back(Field::convert(types[size_t(i)], v));
        }
        // Cells for declared-only fields, so every row still has nf values.
        for (int i = nq; i < nf; ++i)
            cells.push_back(QVariant());
    }
    raw.finish();
    // nf of zero gives no rows, whatever was read.
    meta.resize(nf > 0 ? size_t(cells.size() / nf) : 0);
}

// ---------------------------------------------------------------------------------------------
// view

bool ClientDataSet::Impl::visible(int r) const {
    // Dead and deleted rows are never shown. A fresh row is always shown, whatever the filter and
    // link, so the record being inserted stays under the cursor.
    const RowMeta& m = meta[r];
    if (m.dead || m.status == UpdateStatus::Deleted)
        return false;
    if (m.fresh)
        return true;
    // A detail whose master has no current row shows no rows at all.
    if (master) {
        if (!linked)
            return false;
        // Every detail field must equal its master value; a null matches only a null.
        for (size_t i = 0; i < detailIdx.size(); ++i)
            if (!sameValue(cell(r, detailIdx[i]), linkValues[int(i)]))
                return false;
    }
    // The filter is used only while filtering is on and a filter is set; it sees the storage row
    // through RecordView.
    if (q->m_filtered && filter && !filter(RecordView(*q, r)))
        return false;
    return true;
}

// The first key that differs decides, with desc reversing it. Ties fall back to storage order, so
// rows with equal keys keep the order they were loaded in.
bool ClientDataSet::Impl::rowLess(int a, int b) const {
    for (const SortKey& k : sortKeys) {
        const int c = compareValues(types[k.field], cell(a, k.field), cell(b, k.field));
        if (c != 0)
            return k.desc ? c > 0 : c < 0;
    }
    return a < b;
}

// Parses the index field names: "Name; Date DESC" gives Name ascending, then Date descending. An
// unknown name throws from requireField with the keys read so far left in sortKeys.
void ClientDataSet::Impl::resolveSort() {
    sortKeys.clear();
    const auto parts = q->m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        bool desc = false;
        if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            desc = true;
            // Removes " DESC" (five characters); the ASC branch removes four.
            part.chop(5);
        } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            part.chop(4);
        }
        part = part.trimmed();
        if (!part.isEmpty())
            sortKeys.push_back({requireField(part), desc});
    }
}

// detailIdx is refreshed first, since visible reads it for every row. Rows are then filtered in
// storage order and sorted when there are sort keys.
void ClientDataSet::Impl::rebuildView() {
    if (master) {
        detailIdx.clear();
        for (const QString& name : detailFields)
            detailIdx.push_back(requireField(name));
    }
    resolveSort();
    view.clear();
    const int n = rowCount();
    view.reserve(size_t(n));
    for (int r = 0; r < n; ++r)
        if (visible(r))
            view.push_back(r);
    if (!sortKeys.empty())
        std::sort(view.begin(), view.end(), [this](int a, int b) { return rowLess(a, b); });
}

// Rebuilds the view and stays on keepRow when it is still visible, else near the old position.
void ClientDataSet::Impl::relayout(int keepRow) {
    // Remembered so that afterScroll fires only when the current storage row changed.
    const int before = currentRow();
    const int oldPos = cur;
    rebuildView();
    int pos = indexInView(keepRow);
    if (pos < 0 && !view.empty())
        pos = std::clamp(oldPos, 0, int(view.size()) - 1);
    cur = pos;
    q->m_bof = q->m_eof = view.empty();
    emitLayout();
    emitCurrent();
    notifyDetails();
    if (currentRow() != before)
        fire(q->afterScroll);
}

// The cursor goes to the first row with bof set. No afterScroll here; the callers fire it.
void ClientDataSet::Impl::showFromFirst() {
    rebuildView();
    cur = view.empty() ? -1 : 0;
    q->m_bof = true;
    q->m_eof = view.empty();
    emitLayout();
    emitCurrent();
    notifyDetails();
}

// Puts a row that was just posted where the order and the filter want it.
void ClientDataSet::Impl::placeRow(int r, int oldPos) {
    // The row leaves its old place first, so it can be put back where the order wants it now;
    // oldPos was taken before the row was stored.
    if (oldPos >= 0 && oldPos < int(view.size()) && view[oldPos] == r)
        view.erase(view.begin() + oldPos);
    // A posted row the filter or link now rejects drops out of view, and the cursor stays near
    // where the row stood.
    if (!visible(r)) {
        cur = view.empty() ? -1 : std::clamp(oldPos, 0, int(view.size()) - 1);
        q->m_bof = q->m_eof = view.empty();
        emitLayout();
        emitCurrent();
        return;
    }
    // With sort keys, lower_bound finds its place in the already sorted view. Without them, the
    // row keeps its place, and a row that had none (-1) goes to the end.
    int pos = oldPos;
    if (!sortKeys.empty())
        pos = int(
            std::lower_bound(view.begin(), view.end(), r, [this](int a, int b) { return rowLess(a, b); }) -
            view.begin());
    else if (pos < 0 || pos > int(view.size()))
        pos = int(view.size());
    view.insert(view.begin() + pos, r);
    cur = pos;
    // A moved row needs the whole layout redrawn; one that stayed in place only needs its own row
    // repainted.
    if (pos != oldPos) {
        emitLayout();
        emitCurrent();
    } else {
        emitRow(pos);
    }
}

void ClientDataSet::Impl::notifyDetails() {
    // A detail may go away while its master notifies (a handler deleting it); work on a copy.
    const std::vector<ClientDataSet*> list = details;
    for (ClientDataSet* d : list)
        if (std::find(details.begin(), details.end(), d) != details.end())
            d->d->followMaster(false);
}

// The master's current values of the link fields, in the detail fields' types; false when the
// master has no current row (the detail then shows nothing).
bool ClientDataSet::Impl::masterLink(QVariantList* values) const {
    // Cleared first, so a false result leaves an empty list.
    values->clear();
    if (!master || !master->active() || master->d->currentRow() < 0)
        return false;
    for (int i = 0; i < masterFields.size(); ++i) {
        // The master's value is converted to the detail field's type, so it compares with the
        // detail's canonical cells by the same metatype.
        const QVariant v = master->fieldByName(masterFields[i]).value();
        const int f = fieldIndex(detailFields[i]);
        // A detail field name that does not exist passes the master value through unconverted.
        values->push_back(f >= 0 ? Field::convert(types[size_t(f)], v) : v);
    }
    return true;
}

// Nothing happens unless forced or the link state or values changed, so a master scroll that keeps
// the same key leaves the detail's cursor alone.
void ClientDataSet::Impl::followMaster(bool force) {
    if (!q->active())
        return;
    QVariantList values;
    const bool nowLinked = masterLink(&values);
    if (!force && nowLinked == linked && values.size() == linkValues.size() &&
        std::equal(values.begin(), values.end(), linkValues.begin(), sameValue))
        return;
    // A pending edit is posted before the view is rebuilt, since the edited row may leave the
    // view.
    if (q->isEditing())
        post();
    linked = nowLinked;
    linkValues = values;
    showFromFirst();
    fire(q->afterScroll);
}

void ClientDataSet::Impl::askControls() {
    // Controls that are disabled wrote what they held when they were disabled (disableControls);
    // nothing they write now would reach the field-change handlers, which are quiet with them.
    if (!quiet())
        emit q->updateRecord();
}

void ClientDataSet::Impl::checkBrowseMode() {
    // Controls write what they hold first: an open cell editor may start the edit it finishes.
    askControls();
    if (q->isEditing())
        post();
    // Recursive over a copy of the list, so the whole tree of details below this one ends up out
    // of edit mode.
    const std::vector<ClientDataSet*> list = details;
    for (ClientDataSet* d : list)
        d->d->checkBrowseMode();
}

// ---------------------------------------------------------------------------------------------
// cursor and editing

enum { ScrollFirst, ScrollLast, ScrollNext, ScrollPrior, ScrollTo };

// Any open edit is posted first. An empty view puts the cursor off the view with both flags set
// and fires no scroll events.
void ClientDataSet::Impl::scroll(int how, int target) {
    checkActive();
    checkBrowseMode();
    const int n = int(view.size());
    if (n == 0) {
        cur = -1;
        q->m_bof = q->m_eof = true;
        return;
    }
    int to = cur;
    bool bof = false, eof = false;
    switch (how) {
    case ScrollFirst:
        to = 0;
        bof = true;
        break;
    case ScrollLast:
        to = n - 1;
        eof = true;
        break;
    case ScrollNext:
        // Next on the last row stays there and only sets eof; Prior on the first row only sets
        // bof.
        if (cur >= n - 1)
            eof = true;
        else
            to = cur + 1;
        break;
    case ScrollPrior:
        if (cur <= 0)
            bof = true;
        else
            to = cur - 1;
        break;
    default:
        // moveTo clamps: target 99 on a 10-row view goes to 9.
        to = std::clamp(target, 0, n - 1);
        break;
    }
    // A move that lands where the cursor already is changes only the flags and fires no scroll
    // events; First on row 0 just sets bof.
    if (to == cur) {
        q->m_bof = bof;
        q->m_eof = eof;
        return;
    }
    fire(q->beforeScroll);
    cur = to;
    q->m_bof = bof;
    q->m_eof = eof;
    emitCurrent();
    notifyDetails();
    fire(q->afterScroll);
}

void ClientDataSet::Impl::insertRow(bool atEnd) {
    checkActive();
    checkBrowseMode();
    fire(q->beforeInsert);
    fire(q->beforeScroll);
    // Posted again because beforeInsert may have started an edit.
    if (q->isEditing())
        post();
    // The new row always goes at the end of storage; only its place in the view depends on insert
    // or append.
    const int r = rowCount();
    cells.resize(cells.size() + nf);
    RowMeta m;
    m.fresh = true;
    m.status = UpdateStatus::Inserted;
    m.version = ++versionCounter;
    meta.push_back(m);
    insertFrom = currentRow();
    insertBof = q->m_bof;
    insertEof = q->m_eof;
    // Insert places the row before the current one, append at the end; with no current row both go
    // to the end.
    const int pos = atEnd || cur < 0 ? int(view.size()) : cur;
    view.insert(view.begin() + pos, r);
    cur = pos;
    editRow = r;
    buffer.assign(size_t(nf), QVariant());
    // A new detail record starts with the master's link values, so it belongs to the master's
    // current row.
    if (master && linked)
        for (size_t i = 0; i < detailIdx.size(); ++i)
            buffer[size_t(detailIdx[i])] = linkValues[int(i)];
    q->m_bof = q->m_eof = false;
    setState(DataSetState::Insert);
    emitLayout();
    emitCurrent();
    // If onNewRecord throws while the new row is still being inserted, the row is taken away again
    // before the error goes on.
    try {
        fire(q->onNewRecord);
    } catch (...) {
        if (q->m_state == DataSetState::Insert && editRow == r)
            dropNewRow();
        throw;
    }
    notifyDetails();
    fire(q->afterInsert);
    // What the new record's handlers filled in are its defaults, not input.
    bufferModified = false;
    fire(q->afterScroll);
}

// Takes the unposted new row away and goes back to the row that was current before it.
void ClientDataSet::Impl::dropNewRow() {
    // The row is marked dead. Its storage is freed only when it is the last row; otherwise it
    // stays behind as a dead row that no view shows.
    const int r = editRow;
    const int pos = indexInView(r);
    if (pos >= 0)
        view.erase(view.begin() + pos);
    meta[size_t(r)].dead = true;
    meta[size_t(r)].fresh = false;
    if (r == rowCount() - 1) {
        meta.pop_back();
        cells.resize(cells.size() - nf);
    }
    editRow = -1;
    buffer.clear();
    // Back to the row that was current before the insert; if it is gone, the same position
    // clamped, where a position of -1 becomes 0.
    int back = indexInView(insertFrom);
    if (back < 0 && !view.empty())
        back = std::clamp(pos, 0, int(view.size()) - 1);
    cur = view.empty() ? -1 : back;
    // The flags from before the insert come back unless the view is empty.
    q->m_bof = view.empty() || insertBof;
    q->m_eof = view.empty() || insertEof;
    setState(DataSetState::Browse);
    emitLayout();
    emitCurrent();
}

// Editing an empty view starts an insert instead.
void ClientDataSet::Impl::edit() {
    checkActive();
    if (q->isEditing())
        return;
    if (view.empty()) {
        insertRow(false);
        return;
    }
    fire(q->beforeEdit);
    // beforeEdit may itself start an edit or leave no current row.
    if (q->isEditing() || currentRow() < 0)
        return;
    editRow = currentRow();
    // The buffer is a copy; the stored row stays untouched until post.
    buffer = rowValues(editRow);
    bufferModified = false;
    setState(DataSetState::Edit);
    fire(q->afterEdit);
}

// A required field that is not read-only must not be null. The unique key is then checked against
// every live, posted row other than the one being edited. sameValue counts two nulls as equal, so
// two rows with a null key clash.
void ClientDataSet::Impl::validateRecord() {
    for (int f = 0; f < nf; ++f) {
        const Field& field = *fields[size_t(f)];
        if (field.required() && !field.readOnly() && isNull(buffer[size_t(f)]))
            throw Error(QStringLiteral("Field '%1' must have a value").arg(field.displayLabel()));
    }
    if (uniqueKey.isEmpty())
        return;
    std::vector<int> key;
    for (const QString& name : uniqueKey)
        key.push_back(requireField(name));
    const int n = rowCount();
    for (int r = 0; r < n; ++r) {
        const RowMeta& m = meta[size_t(r)];
        if (r == editRow || m.dead || m.fresh || m.status == UpdateStatus::Deleted)
            continue;
        bool same = true;
        for (int f : key)
            if (!sameValue(cell(r, f), buffer[size_t(f)])) {
                same = false;
                break;
            }
        if (same)
            throw Error(QStringLiteral("Key violation."), ErrorKind::ClientKey, kClientKeyViolation);
    }
}

// before keeps the row's bookkeeping and original keeps its originals entry. For an insert, the
// entry is marked dead and not fresh, so undoing it removes the row.
void ClientDataSet::Impl::logChange(int r, bool withValues, bool wasFresh) {
    LogEntry e;
    e.row = r;
    e.before = meta[size_t(r)];
    if (wasFresh) {
        // Undoing an insert takes the row away again.
        e.before.fresh = false;
        e.before.dead = true;
    }
    // Only edits store the values; an insert or a delete leaves the cells as they are.
    if (withValues)
        e.values = rowValues(r);
    const auto it = originals.find(r);
    if (it != originals.end())
        e.original = it->second;
    log.push_back(std::move(e));
}

// A fresh row gets its values and becomes Inserted with the next seq. A posted row is written only
// when a value differs. Its first change keeps the untouched values in originals and takes a seq;
// later changes keep both, so applies run in order of first change. A post that changed nothing
// leaves no log entry and no new version.
void ClientDataSet::Impl::store() {
    const int r = editRow;
    RowMeta& m = meta[size_t(r)];
    if (m.fresh) {
        logChange(r, false, true);
        setRowValues(r, buffer);
        m.fresh = false;
        m.status = UpdateStatus::Inserted;
        m.seq = ++seqCounter;
        m.version = ++versionCounter;
    } else {
        bool changed = false;
        for (int f = 0; f < nf && !changed; ++f)
            changed = !sameValue(cell(r, f), buffer[size_t(f)]);
        if (changed) {
            logChange(r, true, false);
            if (m.status == UpdateStatus::Unmodified) {
                originals[r] = rowValues(r);
                m.status = UpdateStatus::Modified;
                m.seq = ++seqCounter;
            }
            setRowValues(r, buffer);
            m.version = ++versionCounter;
        }
    }
    editRow = -1;
    buffer.clear();
}

// Controls write their values first. beforePost may end the edit, so the state is checked again
// before validation.
void ClientDataSet::Impl::post() {
    askControls();
    if (!q->isEditing())
        return;
    fire(q->beforePost);
    if (!q->isEditing())
        return;
    try {
        validateRecord();
    } catch (const Error& e) {
        DataAction action = DataAction::Fail;
        if (q->onPostError)
            q->onPostError(*q, e, action);
        if (action == DataAction::Abort)
            throw Abort();
        throw;
    }
    const int r = editRow;
    // The position is taken before store, so placeRow can find the row where it stood.
    const int pos = indexInView(r);
    store();
    setState(DataSetState::Browse);
    placeRow(r, pos);
    notifyDetails();
    fire(q->afterPost);
}

// Does nothing outside edit or insert state. beforeCancel may end the edit itself, which is
// checked again before the buffer is dropped.
void ClientDataSet::Impl::cancel() {
    if (!q->isEditing())
        return;
    const bool inserting = q->m_state == DataSetState::Insert;
    fire(q->beforeCancel);
    if (inserting)
        fire(q->beforeScroll);
    if (!q->isEditing())
        return;
    if (inserting) {
        dropNewRow();
    } else {
        editRow = -1;
        buffer.clear();
        setState(DataSetState::Browse);
        // Repaints the row, since views showed the discarded buffer values.
        emitRow(cur);
    }
    notifyDetails();
    fire(q->afterCancel);
    if (inserting)
        fire(q->afterScroll);
}

// During an insert, a delete drops the new row instead.
void ClientDataSet::Impl::remove() {
    checkActive();
    if (q->m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (currentRow() < 0)
        throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(label()));
    const std::vector<ClientDataSet*> list = details;
    // Details post their edits first, since they may refer to this row.
    for (ClientDataSet* d : list)
        if (d->isEditing())
            d->d->post();
    fire(q->beforeDelete);
    fire(q->beforeScroll);
    // An open edit is dropped without posting.
    if (q->m_state == DataSetState::Edit) {
        editRow = -1;
        buffer.clear();
    }
    const int r = currentRow();
    // The delete handlers may have left no current row.
    if (r < 0)
        return;
    RowMeta& m = meta[size_t(r)];
    logChange(r, false, false);
    if (m.status == UpdateStatus::Inserted) {
        m.dead = true; // never written: it vanishes
    } else {
        // A row's first pending change keeps its values and takes a seq. A Modified row keeps the
        // originals it had, so the delete finds the row by the key the database holds.
        if (m.status == UpdateStatus::Unmodified) {
            originals[r] = rowValues(r);
            m.seq = ++seqCounter;
        }
        m.status = UpdateStatus::Deleted;
    }
    // Each change gives the row a new version, which mergeApplied checks.
    m.version = ++versionCounter;
    view.erase(view.begin() + cur);
    // The cursor stays on the row that moved up into the deleted row's place; after the last row,
    // it goes to the new last one.
    if (cur >= int(view.size()))
        cur = int(view.size()) - 1;
    q->m_bof = q->m_eof = view.empty();
    setState(DataSetState::Browse);
    emitLayout();
    emitCurrent();
    notifyDetails();
    fire(q->afterDelete);
    fire(q->afterScroll);
}

// ---------------------------------------------------------------------------------------------
// change log

void ClientDataSet::Impl::forgetLog(int r) {
    log.erase(std::remove_if(log.begin(), log.end(), [r](const LogEntry& e) { return e.row == r; }),
              log.end());
}

// Back to the values the database holds (as far as the data set knows).
void ClientDataSet::Impl::revertRowData(int r) {
    // Dead, fresh and unchanged rows are left alone. An Inserted row becomes dead; a Modified or
    // Deleted row gets its originals back.
    RowMeta& m = meta[size_t(r)];
    if (m.dead || m.fresh || m.status == UpdateStatus::Unmodified)
        return;
    if (m.status == UpdateStatus::Inserted) {
        m.dead = true;
    } else {
        const auto it = originals.find(r);
        if (it != originals.end())
            setRowValues(r, it->second);
    }
    originals.erase(r);
    m.status = UpdateStatus::Unmodified;
    // A new version, so that a merge from an earlier uncommitted write sees the row as changed.
    m.version = ++versionCounter;
}

// An expired token means its transaction rolled back; those entries go, and rows with none left
// leave the map.
void ClientDataSet::Impl::pruneInflight() {
    for (auto it = inflight.begin(); it != inflight.end();) {
        auto& list = it->second;
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const InFlight& e) { return e.token.expired(); }),
            list.end());
        it = list.empty() ? inflight.erase(it) : std::next(it);
    }
}

bool ClientDataSet::Impl::hasInflight() {
    pruneInflight();
    return !inflight.empty();
}

// Key fields that locate a row: those marked inKey, else the table's primary key.
std::vector<int> ClientDataSet::Impl::keyFields(const QVector<ColumnInfo>* columns) const {
    // Fields marked inKey take precedence; the table's primary key is used only when none is
    // marked.
    std::vector<int> keys;
    for (int f = 0; f < nf; ++f)
        if (fields[size_t(f)]->inKey())
            keys.push_back(f);
    if (keys.empty() && columns) {
        for (const ColumnInfo& c : *columns)
            if (c.primaryKey) {
                const int f = fieldIndex(c.name);
                // If any primary key column has no field, there is no key at all rather than a
                // partial one.
                if (f < 0)
                    return {};
                keys.push_back(f);
            }
    }
    return keys;
}

// The transaction that wrote these rows has committed: what it wrote is now the database's.
void ClientDataSet::Impl::mergeApplied(const void* id, const std::vector<int>& rows) {
    // The undo entries of every merged row go in one pass over the log (one pass per row would
    // cost rows x log entries on a large save).
    std::vector<bool> merged(size_t(rowCount()), false);
    // Rows that this apply did not write, or that a reload already cleared, are skipped.
    for (int r : rows) {
        const auto it = inflight.find(r);
        if (it == inflight.end())
            continue;
        auto& list = it->second;
        const auto e = std::find_if(list.begin(), list.end(), [id](const InFlight& x) { return x.id == id; });
        if (e == list.end())
            continue;
        // The entry is taken out, so baseOf will no longer treat it as uncommitted.
        const InFlight written = std::move(*e);
        list.erase(e);
        if (list.empty())
            inflight.erase(it);
        RowMeta& m = meta[size_t(r)];
        const bool wanted = !m.dead && m.status != UpdateStatus::Deleted;
        merged[size_t(r)] = true;
        // Unchanged since the write: the database now holds exactly this row, so it is no longer
        // pending, and a deleted row becomes dead.
        if (m.version == written.version) {
            originals.erase(r);
            if (!wanted)
                m.dead = true;
            m.status = UpdateStatus::Unmodified;
            continue;
        }
        // Changed again after it was written: still pending, against what was written.
        if (wanted && written.exists) {
            m.status = UpdateStatus::Modified;
            originals[r] = written.values;
        } else if (wanted) {
            m.status = UpdateStatus::Inserted;
            originals.erase(r);
        } else if (written.exists) {
            m.dead = false;
            m.status = UpdateStatus::Deleted;
            originals[r] = written.values;
        } else {
            m.dead = true;
            m.status = UpdateStatus::Unmodified;
            originals.erase(r);
        }
    }
    // Undo entries of merged rows would restore the state from before the commit, so they go in
    // one pass.
    log.erase(std::remove_if(log.begin(), log.end(),
                             [&merged](const LogEntry& e) { return e.row >= 0 && merged[size_t(e.row)]; }),
              log.end());
}

// ---------------------------------------------------------------------------------------------
// RecordView

QVariant RecordView::value(const QString& field) const {
    // The view's index is a storage row. An unknown name throws.
    const int f = m_ds.d->fieldIndex(field);
    if (f < 0)
        throw fieldNotFound(field);
    return m_ds.d->cell(m_index, f);
}

QVariant RecordView::value(int field) const {
    // An index out of range gives null instead of throwing.
    if (field < 0 || field >= m_ds.d->nf)
        return {};
    return m_ds.d->cell(m_index, field);
}

// ---------------------------------------------------------------------------------------------
// ClientDataSet

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

ClientDataSet::~ClientDataSet() {
    // Leaving the master's list means its later notifications do not reach this object.
    if (d->master) {
        auto& list = d->master->d->details;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // Details lose their master and show no linked rows until given another.
    for (ClientDataSet* det : d->details) {
        det->d->master = nullptr;
        det->d->linked = false;
    }
}

// Field definitions change only while closed; the new definitions replace the fields' whole
// definitions.
void ClientDataSet::setFieldDefs(const QVector<FieldDef>& defs) {
    if (active())
        throw Error(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(d->label()));
    d->defs = defs;
    d->rebuildFields(d->declaredShape(), true);
}

void ClientDataSet::addFieldDef(const FieldDef& def) {
    if (active())
        throw Error(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(d->label()));
    d->defs.push_back(def);
    d->rebuildFields(d->declaredShape(), true);
}

const QVector<FieldDef>& ClientDataSet::fieldDefs() const {
    return d->defs;
}

int ClientDataSet::fieldCount() const {
    return d->nf;
}

// Null for an index out of range; findField relies on that for unknown names.
Field* ClientDataSet::field(int index) const {
    return index >= 0 && index < d->nf ? d->fields[size_t(index)].get() : nullptr;
}

Field* ClientDataSet::findField(const QString& name) const {
    return field(d->fieldIndex(name));
}

// The throwing form of findField.
Field& ClientDataSet::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f)
        throw fieldNotFound(name);
    return *f;
}

int ClientDataSet::fieldIndex(const QString& name) const {
    return d->fieldIndex(name);
}

// Does nothing when already open.
void ClientDataSet::open() {
    if (active())
        return;
    d->fire(beforeOpen);
    d->load();
    // The link has to be known before rebuildView, since visible hides everything for an unlinked
    // detail.
    d->linked = d->masterLink(&d->linkValues);
    try {
        d->rebuildView();
    } catch (...) {
        d->clearRows();
        throw;
    }
    d->cur = d->view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.empty();
    d->setState(DataSetState::Browse);
    d->emitLayout();
    d->emitCurrent();
    d->notifyDetails();
    d->fire(afterOpen);
    d->fire(afterScroll);
}

// An empty data set from the declared definitions or, with none declared, from the fields of the
// last open. With neither, it throws.
void ClientDataSet::createDataSet() {
    if (active())
        close();
    if (d->defs.isEmpty() && d->nf == 0)
        throw Error(QStringLiteral("%1: Missing field definitions").arg(d->label()));
    d->fire(beforeOpen);
    d->clearRows();
    // Only type and size come from the definitions here, so settings made on existing fields stay.
    if (!d->defs.isEmpty())
        d->rebuildFields(d->declaredShape(), false);
    d->linked = d->masterLink(&d->linkValues);
    d->rebuildView();
    m_bof = m_eof = true;
    d->setState(DataSetState::Browse);
    d->emitLayout();
    d->emitCurrent();
    d->notifyDetails();
    d->fire(afterOpen);
    d->fire(afterScroll);
}

// All rows and pending changes are dropped; the fields stay.
void ClientDataSet::close() {
    if (!active())
        return;
    d->fire(beforeClose);
    d->clearRows();
    m_bof = m_eof = true;
    d->setState(DataSetState::Inactive);
    d->emitLayout();
    d->emitCurrent();
    d->notifyDetails();
    d->fire(afterClose);
}

// Reloads from the provider and tries to stay on the same record. It refuses while any change is
// pending or an apply has not committed, since those would be lost.
void ClientDataSet::refresh() {
    d->checkActive();
    if (!m_provider)
        throw Error(QStringLiteral("%1: Missing data provider").arg(d->label()));
    d->checkBrowseMode();
    if (changeCount() > 0 || d->hasInflight())
        throw Error(QStringLiteral("%1: Must apply updates before refreshing data").arg(d->label()));
    const QString table = m_provider->updateTable();
    // Points at the connection's column list; it is only read before load runs the query.
    const QVector<ColumnInfo>* columns = table.isEmpty() || !m_provider->connection()
                                             ? nullptr
                                             : &m_provider->connection()->tableColumns(table);
    QStringList keyNames;
    QVariantList keyValues;
    // The current row's key values are remembered before the reload, to find the same record
    // afterwards.
    const int r = d->currentRow();
    if (r >= 0)
        for (int f : d->keyFields(columns)) {
            keyNames << d->fields[size_t(f)]->fieldName();
            keyValues << d->cell(r, f);
        }
    const int oldPos = d->cur;
    d->load();
    d->rebuildView();
    int pos = -1;
    // The first visible row whose key fields all match becomes current; a key field missing after
    // the reload matches nothing.
    if (!keyNames.isEmpty()) {
        std::vector<int> idx;
        for (const QString& n : keyNames)
            idx.push_back(d->fieldIndex(n));
        for (int p = 0; p < int(d->view.size()) && pos < 0; ++p) {
            bool match = true;
            for (size_t k = 0; k < idx.size() && match; ++k)
                match = idx[k] >= 0 && sameValue(d->cell(d->view[size_t(p)], idx[k]), keyValues[int(k)]);
            if (match)
                pos = p;
        }
    }
    // Otherwise the old position, clamped to the new view. No afterScroll fires.
    if (pos < 0 && !d->view.empty())
        pos = std::clamp(oldPos, 0, int(d->view.size()) - 1);
    d->cur = pos;
    m_bof = m_eof = d->view.empty();
    d->emitLayout();
    d->emitCurrent();
    d->notifyDetails();
}

// Counts visible rows, not storage rows.
int ClientDataSet::recordCount() const {
    return int(d->view.size());
}

// A position in the view, -1 when there is no current row.
int ClientDataSet::row() const {
    return d->cur;
}

void ClientDataSet::first() {
    d->scroll(ScrollFirst, 0);
}

void ClientDataSet::last() {
    d->scroll(ScrollLast, 0);
}

void ClientDataSet::next() {
    d->scroll(ScrollNext, 0);
}

void ClientDataSet::prior() {
    d->scroll(ScrollPrior, 0);
}

void ClientDataSet::moveTo(int row) {
    d->scroll(ScrollTo, row);
}

bool ClientDataSet::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    d->checkActive();
    // One value per field name; a mismatch throws before anything is searched.
    if (fields.size() != values.size())
        throw Error(QStringLiteral("%1: locate needs one value per field").arg(d->label()));
    d->checkBrowseMode();
    struct Want {
        int field;
        bool text;
        QVariant value;
    };
    std::vector<Want> wants;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = d->requireField(fields[i]);
        const Field& fld = *d->fields[size_t(f)];
        const QVariant& v = values[i];
        // A null value looks for a null cell.
        if (isNull(v)) {
            wants.push_back({f, false, QVariant()});
        } else if (fld.isString()) {
            wants.push_back({f, true, Field::convert(FieldType::String, v)});
        } else {
            const QVariant c = Field::convert(fld.dataType(), v);
            // A value that cannot become the field's type can match no cell, so locate returns
            // false without moving.
            if (!c.isValid())
                return false;
            wants.push_back({f, false, c});
        }
    }
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int p = 0; p < int(d->view.size()); ++p) {
        const int r = d->view[size_t(p)];
        bool match = true;
        for (const Want& w : wants) {
            const QVariant& have = d->cell(r, w.field);
            // The text match applies only to non-null cells; a null cell goes to sameValue and
            // never matches a text. With partialKey, "Sm" matches "Smith".
            if (w.text && !isNull(have)) {
                const QString h = have.toString(), t = w.value.toString();
                match = options.partialKey ? h.startsWith(t, cs) : h.compare(t, cs) == 0;
            } else {
                match = sameValue(have, w.value);
            }
            if (!match)
                break;
        }
        if (match) {
            // The first matching row in view order becomes current through scroll, which fires the
            // scroll events; the flags are cleared after it.
            d->scroll(ScrollTo, p);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

bool ClientDataSet::locate(const QString& field, const QVariant& value, LocateOptions options) {
    return locate(QStringList{field}, QVariantList{value}, options);
}

// row is a position in the view. The current row shows the edit buffer while editing, as the grid
// does.
QVariant ClientDataSet::valueAt(int row, int field) const {
    if (row < 0 || row >= int(d->view.size()) || field < 0 || field >= d->nf)
        return {};
    if (row == d->cur && isEditing())
        return d->buffer[size_t(field)];
    return d->cell(d->view[size_t(row)], field);
}

// A position outside the view reports Unmodified.
UpdateStatus ClientDataSet::statusAt(int row) const {
    if (row < 0 || row >= int(d->view.size()))
        return UpdateStatus::Unmodified;
    return d->meta[size_t(d->view[size_t(row)])].status;
}

void ClientDataSet::append() {
    d->insertRow(true);
}

void ClientDataSet::insert() {
    d->insertRow(false);
}

void ClientDataSet::edit() {
    d->edit();
}

// A save or delete holds the boxes its handlers ask for (a refusal of the database's, a rule's) until
// it is over: shown then, with the rows where they stay and no transaction open.
void ClientDataSet::post() {
    WithMessagesHeld([this] { d->post(); });
}

// Does nothing while closed.
void ClientDataSet::checkBrowseMode() {
    if (active())
        d->checkBrowseMode();
}

void ClientDataSet::cancel() {
    d->cancel();
}

void ClientDataSet::remove() {
    WithMessagesHeld([this] { d->remove(); });
}

// While editing, the buffer's value; otherwise the current row's, or null with no current row.
QVariant ClientDataSet::fieldValue(int field) const {
    if (field < 0 || field >= d->nf)
        return {};
    if (isEditing())
        return d->buffer[size_t(field)];
    const int r = d->currentRow();
    return r < 0 ? QVariant() : d->cell(r, field);
}

// An index out of range is ignored without an error.
void ClientDataSet::setFieldValue(int field, const QVariant& value) {
    if (field < 0 || field >= d->nf)
        return;
    Field* f = d->fields[size_t(field)].get();
    if (!isEditing())
        throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(d->label()));
    if (f->readOnly())
        throw Error(QStringLiteral("Field '%1' cannot be modified").arg(f->displayLabel()));
    // A value that cannot be converted is refused, unless it was null or a blank text, which store
    // a null. Numeric fields get the number rule's message.
    const QVariant converted = Field::convert(f->dataType(), value);
    if (!converted.isValid() && !isNull(value) &&
        !(value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
        if (f->isFloat() || f->isInteger())
            throw Error(
                QStringLiteral("【%1】%2")
                    .arg(f->displayLabel(), NumberRefusal(value.toString(), FieldNumberRule(f->dataType()))));
        throw Error(QStringLiteral("'%1' is not a valid value for field '%2'")
                        .arg(value.toString(), f->displayLabel()));
    }
    // Setting the same value again does not mark the record modified.
    if (!sameValue(d->buffer[size_t(field)], converted))
        d->bufferModified = true;
    d->buffer[size_t(field)] = converted;
    if (!d->quiet()) {
        emit fieldChanged(f);
        emit rowChanged(d->cur);
    }
}

// The value the database holds: nothing for an inserted row, the originals entry while a change is
// pending, else the stored cell.
QVariant ClientDataSet::fieldOldValue(int field) const {
    const int r = isEditing() ? d->editRow : d->currentRow();
    if (field < 0 || field >= d->nf || r < 0)
        return {};
    const auto& m = d->meta[size_t(r)];
    if (m.fresh || m.status == UpdateStatus::Inserted)
        return {};
    const auto it = d->originals.find(r);
    return it != d->originals.end() ? it->second[size_t(field)] : d->cell(r, field);
}

// Counts posted rows with a pending change; dead rows and new rows not posted yet are left out.
int ClientDataSet::changeCount() const {
    int n = 0;
    for (const auto& m : d->meta)
        if (!m.dead && !m.fresh && m.status != UpdateStatus::Unmodified)
            ++n;
    return n;
}

// True only while editing and after a value actually changed; defaults filled in by the new-record
// handlers do not count.
bool ClientDataSet::modified() const {
    return isEditing() && d->bufferModified;
}

// The row being edited while in edit or insert state, else the current row.
UpdateStatus ClientDataSet::updateStatus() const {
    const int r = isEditing() ? d->editRow : d->currentRow();
    return r < 0 ? UpdateStatus::Unmodified : d->meta[size_t(r)].status;
}

int ClientDataSet::applyUpdates(int maxErrors) {
    return WithMessagesHeld([this, maxErrors] { return applyPending(maxErrors); });
}

int ClientDataSet::applyPending(int maxErrors) {
    d->checkActive();
    if (!m_provider)
        throw Error(QStringLiteral("%1: Missing data provider").arg(d->label()));
    d->checkBrowseMode();
    // Rolled-back applies are dropped first, so their rows are judged against the database again.
    d->pruneInflight();

    // Rows with a live pending change, plus every row an uncommitted apply wrote, even a dead or
    // unchanged one, whose next statement must be planned against that write. Unposted rows are
    // never applied.
    std::vector<int> rows;
    for (int r = 0; r < d->rowCount(); ++r) {
        const auto& m = d->meta[size_t(r)];
        if (m.fresh)
            continue;
        if ((!m.dead && m.status != UpdateStatus::Unmodified) || d->inflight.count(r))
            rows.push_back(r);
    }
    if (rows.empty())
        return 0;
    // Applied in order of first change; stable, so rows with equal seq keep storage order.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](int a, int b) { return d->meta[size_t(a)].seq < d->meta[size_t(b)].seq; });

    Connection* conn = m_provider->connection();
    if (!conn)
        throw Error(QStringLiteral("Provider '%1' has no connection").arg(m_provider->name()));
    const QString table = m_provider->updateTable();
    if (table.isEmpty())
        throw Error(QStringLiteral("%1: Unable to find the table to update").arg(d->label()));
    const QVector<ColumnInfo>& columns = conn->tableColumns(table);
    if (columns.isEmpty())
        throw Error(QStringLiteral("%1: Table '%2' not found").arg(d->label(), table));
    // The table's column for each field (-1: not in the table, never written).
    std::vector<int> columnOf(size_t(d->nf), -1);
    for (int f = 0; f < d->nf; ++f)
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].name.compare(d->fields[size_t(f)]->fieldName(), Qt::CaseInsensitive) == 0) {
                columnOf[size_t(f)] = c;
                break;
            }
    const std::vector<int> keys = d->keyFields(&columns);
    // Every key field has to be a column of the table, or rows could not be located.
    for (int k : keys)
        if (columnOf[size_t(k)] < 0)
            throw Error(QStringLiteral("%1: Key field '%2' is not a column of table '%3'")
                            .arg(d->label(), d->fields[size_t(k)]->fieldName(), table));

    struct Base {
        bool exists;
        std::vector<QVariant> values;
    };
    // What the database will hold for the row: the newest uncommitted write if there is one, else
    // nothing for an inserted or dead row, else the originals or the unchanged cells.
    auto baseOf = [this](int r) -> Base {
        const auto it = d->inflight.find(r);
        if (it != d->inflight.end() && !it->second.empty())
            return {it->second.back().exists, it->second.back().values};
        const auto& m = d->meta[size_t(r)];
        if (m.dead || m.status == UpdateStatus::Inserted)
            return {false, {}};
        const auto o = d->originals.find(r);
        return {true, o != d->originals.end() ? o->second : d->rowValues(r)};
    };
    struct Planned {
        int row;
        std::optional<Provider::RowChange> change;
    };
    std::vector<Planned> plan;
    // A wanted row absent from the base becomes an insert, a removed row present in it becomes a
    // delete, a row present in both becomes a modify, and a removed row absent from both needs no
    // statement.
    for (int r : rows) {
        const auto& m = d->meta[size_t(r)];
        const bool wanted = !m.dead && m.status != UpdateStatus::Deleted;
        const Base base = baseOf(r);
        Planned p{r, std::nullopt};
        auto keyOf = [&](Provider::RowChange& ch) {
            if (keys.empty())
                throw Error(QStringLiteral("%1: No key fields to locate the records of table '%2' by")
                                .arg(d->label(), table));
            for (int k : keys) {
                ch.keyColumns << columns[columnOf[size_t(k)]].name;
                // Key values come from the base, so a row whose key field was edited is still
                // found by the key the database holds.
                ch.keyValues << base.values[size_t(k)];
            }
        };
        if (wanted && !base.exists) {
            Provider::RowChange ch;
            ch.kind = UpdateKind::Insert;
            for (int f = 0; f < d->nf; ++f) {
                const QVariant& v = d->cell(r, f);
                // An insert writes only non-null values of fields that are in the table and in the
                // update, leaving the rest to the database's defaults.
                if (columnOf[size_t(f)] >= 0 && d->fields[size_t(f)]->inUpdate() && !isNull(v)) {
                    ch.columns << columns[columnOf[size_t(f)]].name;
                    ch.values << v;
                }
            }
            p.change = ch;
        } else if (!wanted && base.exists) {
            Provider::RowChange ch;
            ch.kind = UpdateKind::Delete;
            keyOf(ch);
            p.change = ch;
        } else if (wanted && base.exists) {
            Provider::RowChange ch;
            ch.kind = UpdateKind::Modify;
            for (int f = 0; f < d->nf; ++f) {
                const QVariant& v = d->cell(r, f);
                // A modify writes only the fields whose values differ from the base.
                if (columnOf[size_t(f)] >= 0 && d->fields[size_t(f)]->inUpdate() &&
                    !sameValue(v, base.values[size_t(f)])) {
                    ch.columns << columns[columnOf[size_t(f)]].name;
                    ch.values << v;
                }
            }
            // A modify with no differing column plans no statement, but the row still counts as
            // applied below.
            if (!ch.columns.isEmpty()) {
                keyOf(ch);
                p.change = ch;
            }
        }
        plan.push_back(std::move(p));
    }

    int errors = 0;
    bool stop = false;
    std::optional<Error> raise;
    std::vector<int> applied;
    std::vector<int> cancelled;
    // With maxErrors 0, the first error stops everything, so no per-row transaction is needed.
    // Otherwise each row runs in a nested transaction, so a failed row rolls back alone.
    const bool rowSavepoints = maxErrors != 0;
    // The rows the reconcile handler cancelled go back to what the database holds. A delete it
    // refused brings its row back as the current one, where it stood: the user sees the record
    // that was refused, and a second 删除 asks about that record, not about its neighbour.
    auto revertCancelled = [this, &cancelled] {
        if (cancelled.empty())
            return;
        // The current row is kept unless a refused delete of a row that is still alive comes
        // first; only the first such row replaces it.
        int keep = d->currentRow();
        for (int r : cancelled) {
            if (d->meta[size_t(r)].status == UpdateStatus::Deleted && !d->meta[size_t(r)].dead &&
                keep == d->currentRow())
                keep = r;
            d->revertRowData(r);
            d->forgetLog(r);
        }
        d->relayout(keep);
    };
    // Releases the provider's statements on every way out of this function, throws included.
    struct ReleaseStatements {
        Provider* provider;
        ~ReleaseStatements() { provider->releaseStatements(); }
    } release{m_provider};
    // The outer transaction covers all rows of this apply.
    conn->beginTransaction();
    try {
        for (const Planned& p : plan) {
            if (!p.change) {
                // Rows without a statement are already what the base holds, so they count as
                // applied.
                applied.push_back(p.row);
                continue;
            }
            if (rowSavepoints)
                conn->beginTransaction();
            try {
                m_provider->execute(*p.change);
                if (rowSavepoints)
                    conn->commit();
                applied.push_back(p.row);
            } catch (const Error& failure) {
                if (rowSavepoints)
                    conn->rollback();
                // A copy, so it can be relabelled with the field's caption or replaced by the
                // update error handler.
                Error error = failure;
                // A refused value names its field as the window labels it.
                if (!failure.field().isEmpty())
                    for (const auto& f : d->fields)
                        if (f->fieldName().compare(failure.field(), Qt::CaseInsensitive) == 0) {
                            error = withFieldCaption(failure, f->displayLabel());
                            break;
                        }
                if (m_provider->onUpdateError) {
                    try {
                        // The handler replaces the error by throwing a new one; it cannot cancel
                        // it.
                        m_provider->onUpdateError(error, *this, p.change->kind);
                    } catch (const Error& replacement) {
                        error = replacement;
                    }
                }
                ++errors;
                // With no reconcile handler, the first error stops the apply and is thrown once it
                // is over.
                ReconcileAction action = ReconcileAction::Raise;
                if (onReconcileError)
                    onReconcileError(*this, error, p.change->kind, action);
                switch (action) {
                case ReconcileAction::Skip:
                    break;
                case ReconcileAction::Cancel:
                    cancelled.push_back(p.row);
                    break;
                case ReconcileAction::Abort:
                    stop = true;
                    break;
                case ReconcileAction::Raise:
                    stop = true;
                    raise = error;
                    break;
                }
                // A negative maxErrors never stops on the count; with maxErrors 2, the third error
                // stops.
                if (stop || (maxErrors >= 0 && errors > maxErrors)) {
                    stop = true;
                    break;
                }
            }
        }
    } catch (...) {
        // Any other exception rolls back everything, still reverts the rows already cancelled, and
        // passes on.
        conn->rollback();
        revertCancelled();
        throw;
    }

    if (stop) {
        // A stopped apply writes nothing; its applied rows stay pending, while cancelled rows are
        // still reverted.
        conn->rollback();
    } else {
        // The rows become the database's own only when the outermost transaction commits; a
        // rollback drops the callback and the token with it, and the rows stay pending.
        auto token = std::make_shared<int>(0);
        const void* id = token.get();
        for (int r : applied) {
            Impl::InFlight e;
            e.token = token;
            e.id = id;
            // The version at the write lets mergeApplied tell whether the row changed again
            // afterwards.
            e.version = d->meta[size_t(r)].version;
            const auto& m = d->meta[size_t(r)];
            e.exists = !m.dead && m.status != UpdateStatus::Deleted;
            // The values the database will hold once the transaction commits, read by baseOf for
            // the next apply and by mergeApplied.
            if (e.exists)
                e.values = d->rowValues(r);
            d->inflight[r].push_back(std::move(e));
        }
        // The callback may run after this data set is gone or reloaded; the pointer and the
        // generation check cover both cases.
        QPointer<ClientDataSet> self(this);
        const int generation = d->generation;
        conn->afterCommit([self, generation, token, id, applied] {
            if (self && self->d->generation == generation)
                self->d->mergeApplied(id, applied);
        });
        // The callback now holds the only owning reference, so dropping the callback expires every
        // entry of this apply.
        token.reset();
        conn->commit();
    }

    revertCancelled();
    if (raise)
        throw *raise;
    // Skipped, cancelled and aborted rows all count as errors.
    return errors;
}

// Treats every pending change as already in the database without writing anything: deleted rows
// become dead and the rest Unmodified. Unposted rows are left as they are.
void ClientDataSet::mergeChangeLog() {
    if (!active())
        return;
    d->checkBrowseMode();
    for (auto& m : d->meta) {
        if (m.fresh || m.dead)
            continue;
        if (m.status == UpdateStatus::Deleted)
            m.dead = true;
        m.status = UpdateStatus::Unmodified;
    }
    d->originals.clear();
    d->log.clear();
    d->inflight.clear();
}

// Takes values the database now holds for a row found by key, without making them a pending
// change. Only the first posted, live row with equal keys is used; an inserted or deleted row is
// refused.
bool ClientDataSet::takeStoredValues(const QStringList& keyFields, const QVariantList& keyValues,
                                     const QVariantMap& values) {
    if (!active() || keyFields.isEmpty() || keyFields.size() != keyValues.size())
        return false;
    std::vector<std::pair<int, QVariant>> keys;
    for (int i = 0; i < keyFields.size(); ++i) {
        const int f = d->requireField(keyFields[i]);
        // Key values are converted to the fields' types so sameValue compares like with like.
        keys.emplace_back(f, Field::convert(d->types[size_t(f)], keyValues[i]));
    }
    int r = -1;
    for (int row = 0; row < d->rowCount() && r < 0; ++row) {
        const auto& m = d->meta[size_t(row)];
        if (m.dead || m.fresh)
            continue;
        bool match = true;
        for (const auto& [f, v] : keys)
            match = match && sameValue(d->cell(row, f), v);
        if (match)
            r = row;
    }
    if (r < 0 || d->meta[size_t(r)].status == UpdateStatus::Inserted ||
        d->meta[size_t(r)].status == UpdateStatus::Deleted)
        return false;
    const auto original = d->originals.find(r);
    const bool editingRow = isEditing() && d->editRow == r;
    bool changed = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int f = d->fieldIndex(it.key());
        if (f < 0)
            continue;
        const QVariant v = Field::convert(d->types[size_t(f)], it.value());
        QVariant& cell = d->cells[qsizetype(r) * d->nf + f];
        // The value the row was loaded with: a cell that still holds it has no pending change.
        const QVariant loaded = original != d->originals.end() ? original->second[size_t(f)] : cell;
        if (original != d->originals.end())
            original->second[size_t(f)] = v;
        // A buffer value that still equals the stored one was not touched by the user and takes
        // the new value as well.
        if (editingRow && sameValue(d->buffer[size_t(f)], cell))
            d->buffer[size_t(f)] = v;
        if (sameValue(cell, loaded) && !sameValue(cell, v)) {
            cell = v;
            changed = true;
        }
    }
    // Returns true once the row is found, even when no cell changed.
    if (changed)
        d->emitRow(d->indexInView(r));
    return true;
}

// Drops the open edit and every pending change, leaving each row as the database holds it as far
// as the data set knows.
void ClientDataSet::cancelUpdates() {
    if (!active())
        return;
    d->cancel();
    for (int r = 0; r < d->rowCount(); ++r)
        d->revertRowData(r);
    d->originals.clear();
    d->log.clear();
    d->relayout(d->currentRow());
}

// Undoes the newest posted change, after dropping any open edit. followChange makes the undone row
// current; otherwise the cursor stays on its row.
bool ClientDataSet::undoLastChange(bool followChange) {
    if (!active())
        return false;
    d->cancel();
    if (d->log.empty())
        return false;
    Impl::LogEntry e = std::move(d->log.back());
    d->log.pop_back();
    const int r = e.row;
    if (!e.values.empty())
        d->setRowValues(r, e.values);
    // The bookkeeping comes back as it was, with a new version, so an uncommitted write of the row
    // no longer counts as current.
    d->meta[size_t(r)] = e.before;
    d->meta[size_t(r)].version = ++d->versionCounter;
    if (e.original)
        d->originals[r] = *e.original;
    else
        d->originals.erase(r);
    d->relayout(followChange ? r : d->currentRow());
    return true;
}

void ClientDataSet::revertRecord() {
    if (!active())
        return;
    // Reverting during an insert only drops the new row; during an edit it drops the edit and then
    // reverts the stored row as well.
    if (isEditing()) {
        const bool inserting = m_state == DataSetState::Insert;
        d->cancel();
        if (inserting)
            return;
    }
    const int r = d->currentRow();
    if (r < 0)
        return;
    // The row goes back to the database's values, its undo entries are dropped, and the cursor
    // stays on it when it is still visible.
    d->revertRowData(r);
    d->forgetLog(r);
    d->relayout(r);
}

void ClientDataSet::setFilter(Filter filter) {
    if (active())
        d->checkBrowseMode();
    d->filter = std::move(filter);
    // A new filter changes the view only while filtering is on.
    if (active() && m_filtered)
        d->relayout(d->currentRow());
}

void ClientDataSet::setFiltered(bool on) {
    if (on == m_filtered)
        return;
    if (active())
        d->checkBrowseMode();
    m_filtered = on;
    // The view is rebuilt on the current row either way the switch goes.
    if (active())
        d->relayout(d->currentRow());
}

void ClientDataSet::setIndexFieldNames(const QString& names) {
    if (active())
        d->checkBrowseMode();
    const QString old = m_indexFieldNames;
    m_indexFieldNames = names;
    if (!active())
        return;
    // An unknown field name throws from the relayout; the old names and sort keys are then
    // restored before the error passes on.
    try {
        d->relayout(d->currentRow());
    } catch (...) {
        m_indexFieldNames = old;
        d->resolveSort();
        throw;
    }
}

void ClientDataSet::setUniqueKey(const QStringList& fields) {
    // Only checked when a record is posted; rows already stored are not checked again.
    d->uniqueKey = fields;
}

void ClientDataSet::setMasterSource(ClientDataSet* master, const QStringList& masterFields,
                                    const QStringList& detailFields) {
    if (master == this)
        throw Error(QStringLiteral("%1: a data set cannot be its own master").arg(d->label()));
    // Master and detail fields are paired by position, so both lists must have the same length.
    if (masterFields.size() != detailFields.size())
        throw Error(QStringLiteral("%1: master and detail fields do not pair up").arg(d->label()));
    if (d->master) {
        auto& list = d->master->d->details;
        // Leaves the old master first, so a data set is listed by at most one master.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    d->master = master;
    d->masterFields = masterFields;
    d->detailFields = detailFields;
    d->linked = false;
    d->linkValues.clear();
    if (master)
        master->d->details.push_back(this);
    // An open data set follows its new master at once, or shows all its rows again when the link
    // is removed.
    if (active()) {
        if (master)
            d->followMaster(true);
        else
            d->relayout(d->currentRow());
    }
}

// Computed over the visible rows, skipping nulls. Sum and Avg need a numeric field.
QVariant ClientDataSet::aggregate(const QString& field, AggregateKind kind) const {
    const int f = d->requireField(field);
    const FieldType type = d->types[size_t(f)];
    const bool numeric = type == FieldType::Integer || type == FieldType::LargeInt ||
                         type == FieldType::Float || type == FieldType::Currency || type == FieldType::Price;
    if ((kind == AggregateKind::Sum || kind == AggregateKind::Avg) && !numeric)
        throw Error(QStringLiteral("Field '%1' is not numeric").arg(field));
    int count = 0;
    qlonglong intSum = 0;
    double floatSum = 0;
    QVariant best;
    // The row being edited counts with what it holds now, as the grid shows it.
    const int editing = isEditing() ? d->editRow : -1;
    for (int r : d->view) {
        const QVariant& v = r == editing ? d->buffer[size_t(f)] : d->cell(r, f);
        if (isNull(v))
            continue;
        ++count;
        switch (kind) {
        case AggregateKind::Sum:
        case AggregateKind::Avg:
            if (type == FieldType::Integer || type == FieldType::LargeInt)
                intSum += v.toLongLong();
            else if (type == FieldType::Currency || type == FieldType::Price)
                intSum += std::llround(v.toDouble() * 10000.0); // exact to the money's and prices' decimals
            else
                floatSum += v.toDouble();
            break;
        case AggregateKind::Min:
            if (!best.isValid() || compareValues(type, v, best) < 0)
                best = v;
            break;
        case AggregateKind::Max:
            if (!best.isValid() || compareValues(type, v, best) > 0)
                best = v;
            break;
        case AggregateKind::Count:
            break;
        }
    }
    // The sum as a double, whichever way it was added up.
    const double total = type == FieldType::Currency || type == FieldType::Price ? double(intSum) / 10000.0
                         : (type == FieldType::Integer || type == FieldType::LargeInt) ? double(intSum)
                                                                                       : floatSum;
    switch (kind) {
    case AggregateKind::Count:
        return count;
    case AggregateKind::Sum:
        // A sum over no values is null rather than zero; integer sums come back as a 64-bit
        // integer.
        if (count == 0)
            return {};
        if (type == FieldType::Integer || type == FieldType::LargeInt)
            return intSum;
        return total;
    case AggregateKind::Avg:
        // Avg divides by the number of non-null values.
        return count == 0 ? QVariant() : QVariant(total / count);
    case AggregateKind::Min:
    case AggregateKind::Max:
        // The smallest or largest value in the field's own order; null when there were no values.
        return best;
    }
    return {};
}

void ClientDataSet::disableControls() {
    // What a control still holds (a cell editor left open) is written while the field-change
    // handlers still hear it, so that the rules of the field run; with the controls disabled they
    // are quiet.
    if (m_disableCount == 0)
        d->askControls();
    // Calls nest: each disable needs a matching enable.
    ++m_disableCount;
}

void ClientDataSet::enableControls() {
    // Extra enables at zero are ignored; only the enable that brings the count to zero sends
    // anything.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // The views catch up in one go: the layout, any state change held back, then the current row.
    emit layoutReset();
    if (d->stateDirty) {
        d->stateDirty = false;
        emit stateChanged();
    }
    emit currentChanged(d->cur);
}

} // namespace db

#include "moc_ClientDataSet.cpp"
