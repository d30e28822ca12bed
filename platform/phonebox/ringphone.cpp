/*
 * Command-line client of SimulatedPhoneBox's socket protocol. It sends one "RING <number>" line,
 * prints the box's one-line reply, and exits 0 for "OK". It exits 1 for an error reply, no answer
 * or no box, and 2 for bad arguments.
 */
#include "SimulatedPhoneBox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocalSocket>
#include <cstdio>

// ringphone [--socket <name>] <number>
// Rings the simulated telephone box of a running client with a caller's number.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Rings the simulated telephone box of a running client."));
    parser.addHelpOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"),
                                          QStringLiteral("Local socket of the simulated box (default: %1).")
                                              .arg(phonebox::SimulatedPhoneBox::DefaultSocketName()),
                                          QStringLiteral("name"),
                                          phonebox::SimulatedPhoneBox::DefaultSocketName());
    parser.addOption(socketOption);
    parser.addPositionalArgument(QStringLiteral("number"), QStringLiteral("The caller's telephone number."));
    // process prints the help or option errors itself and ends the program.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // A number that is only blanks counts as missing, because the box would refuse it as empty
    // anyway.
    if (args.size() != 1 || args.first().trimmed().isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    QLocalSocket socket;
    socket.connectToServer(parser.value(socketOption));
    // Each wait is limited to three seconds so the tool does not hang on a box that never answers.
    if (!socket.waitForConnected(3000)) {
        std::fprintf(stderr, "ringphone: no simulated telephone box on %s: %s\n",
                     qPrintable(parser.value(socketOption)), qPrintable(socket.errorString()));
        return 1;
    }
    socket.write("RING " + args.first().trimmed().toUtf8() + "\n");
    socket.flush();
    QByteArray reply;
    // Reads until a newline arrives or three seconds pass with nothing new; the box closes the
    // connection after replying, so the final readAll collects what came with the close.
    while (!reply.contains('\n') && socket.waitForReadyRead(3000))
        reply += socket.readAll();
    reply += socket.readAll();
    reply = reply.trimmed();
    if (reply.isEmpty()) {
        std::fprintf(stderr, "ringphone: the box did not answer\n");
        return 1;
    }
    std::printf("%s\n", reply.constData());
    return reply == "OK" ? 0 : 1;
}
