#pragma once

#include <QString>
#include <functional>

class QObject;

namespace db {
class Connection;
}

// Work that runs by itself, not at the clerk's command: a timer's tick, a device's or a socket's
// signal, a notice that follows a posting. The event loop runs such work whenever it turns, also
// while a job holds the connection in a transaction (a box or dialog shown inside it, a wait for the
// network). Such work never runs a statement on that connection then: it would become part of the
// job's transaction, or, once PostgreSQL has aborted it, be refused. It waits for its turn instead.
// Its own failure is kept to the log with the engine's text and, when it has words for the clerk,
// said in those words; the engine's text never reaches a box.
class BackgroundJob {
public:
    // How often a job waiting for the connection looks at it again.
    static constexpr int kRecheckMs = 250;

    enum class Turn {
        Ran,    // the work ran to its end
        Failed, // the work ran and failed: logged, and said in words when it has them
        Waited, // the connection is in a transaction: nothing ran
    };

    // name says in the log what failed ("the reminders' count"); failureWords, when not empty, are
    // what the clerk reads in the warning box when the work fails.
    BackgroundJob(QString name, std::function<void()> work, QString failureWords = {});

    // One turn: nothing while connection is in a transaction (the owner's next turn runs it), the
    // work otherwise. A lost connection it met is opened again without a word. No connection: the
    // work runs.
    Turn RunTurn(db::Connection* connection) const;
    // Runs the work at once when the connection is free, otherwise as soon as its transaction has
    // ended, committed or rolled back; nothing once context is gone.
    void RunWhenFree(db::Connection* connection, QObject* context) const;
    // Runs the work once the connection's transaction commits, at once outside one; nothing when it
    // rolls back. For what follows the work of a transaction and has no sense without it.
    void RunAfterCommit(db::Connection& connection) const;

private:
    QString m_name;
    std::function<void()> m_work;
    QString m_failureWords;
};
