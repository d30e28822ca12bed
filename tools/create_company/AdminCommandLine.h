#pragma once

#include <QCommandLineOption>
#include <QString>
#include <cstdio>

class QCommandLineParser;

// What the administration commands (create_company, upgrade_database) share on their command line:
// the connection option, the bounded wait for locks, whole-number options and their output lines.
class AdminCommandLine {
public:
    // --db: the connection parameters.
    static QCommandLineOption databaseOption();
    // --lock-wait: how long the command waits for locks other sessions hold (PostgreSQL).
    static QCommandLineOption lockWaitOption();
    // The option's whole number into value when it is given; false, with the words on standard error,
    // when it is no whole number.
    static bool readWholeNumber(const QCommandLineParser& parser, const QCommandLineOption& option,
                                int* value);
    // One line of text in UTF-8.
    static void print(FILE* stream, const QString& text);
};
