#include "tools/qev-tool/toolcommand.h"

namespace qev {

QByteArray ToolUsage() {
    QByteArray names;
    for (const ToolCommand& c : ToolCommands()) {
        if (!names.isEmpty())
            names += '|';
        names += c.name;
    }
    return "usage: qev-tool " + names + " [ARGS...]\n";
}

QByteArray ToolHelp() {
    QByteArray text =
        ToolUsage() +
        "\n"
        "cipher, decipher, scramble and unscramble transform each TEXT argument, or with none each "
        "line of\n"
        "standard input, into one output line; token prints the machine token of a serial; "
        "session signs\n"
        "in to an auction house and prints every session event as one JSON line.\n\n"
        "Commands:\n";
    for (const ToolCommand& c : ToolCommands())
        text += "  qev-tool " + QByteArray(c.name) + ' ' + QByteArray(c.synopsis) + '\n';
    return text;
}

int RunTool(const QByteArrayList& args, QIODevice& in, QIODevice& out, QIODevice& err) {
    if (!args.isEmpty() && (args.first() == "--help" || args.first() == "-h")) {
        out.write(ToolHelp());
        return 0;
    }
    if (!args.isEmpty()) {
        for (const ToolCommand& c : ToolCommands()) {
            if (args.first() == c.name) {
                ToolContext context{args.mid(1), in, out, err};
                return c.run(context);
            }
        }
    }
    err.write(ToolUsage());
    return 2;
}

} // namespace qev
