#pragma once

#include <functional>

namespace db {

class Connection;

// One transaction level as a scope: the constructor begins it, commit() ends it, and leaving the
// scope without commit() (an exception, an early return) rolls it back. Every piece of code that
// writes in a transaction uses this guard; none calls beginTransaction/commit/rollback itself.
//
// Nesting: the outermost guard on a connection owns the real transaction; a guard opened inside
// another is a savepoint, so a failed inner step can be undone on its own, and an inner commit only
// hands its work to the enclosing level, which still commits or rolls back the whole. A posting
// that must be the outermost (it refuses to run inside someone else's transaction) checks
// Connection::inTransaction() before it opens its guard.
class Transaction {
public:
    // Throws db::Error when the level cannot be begun (ErrorKind::LostConnection when the
    // connection is closed).
    explicit Transaction(Connection& connection);
    // Rolls the level back when it was neither committed nor rolled back; never throws.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits the level. A commit that fails throws, and the level is rolled back by then (the
    // outermost) or when the guard goes out of scope (an inner one).
    void commit();
    // Rolls the level back now, together with any inner level left open inside it.
    void rollback();

    bool active() const { return !m_done; }
    bool outermost() const { return m_level == 1; }

private:
    Connection& m_conn;
    int m_level = 0; // the connection's depth inside this level
    bool m_done = false;
};

// Runs one posting that opens and ends its own outermost transaction (attempt), and runs it again
// from the start when the server aborted that transaction for a deadlock or a serialization failure
// (the other transaction then went through): up to kConflictTries runs in all, each after a short
// random pause that grows with the tries. The attempt keeps its outcome in what it captures, which
// it sets afresh on each run; the last run's outcome stands, so after the last try the user reads the
// failure in words (the error kind's text). An attempt that throws such a failure is run again the
// same way, and the error is rethrown after the last try.
//
// Only work that begins outside any transaction is run again (inside another one the aborted
// transaction belongs to the caller), and never once the attempt has committed a transaction.
inline constexpr int kConflictTries = 5;
void runRetryingConflicts(Connection& connection, const std::function<void()>& attempt);

} // namespace db
