#include "CommandLine.h"

namespace {

const QStringList kCommands = {QStringLiteral("check"), QStringLiteral("read"),
                               QStringLiteral("ocr")};

} // namespace

CommandLine CommandLine::parse(const QStringList& args) {
    CommandLine line;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        auto valueOf = [&](QString& target) {
            if (i + 1 >= args.size()) {
                line.error = QStringLiteral("%1 için bir değer gerekli").arg(a);
                return;
            }
            target = args.at(++i);
        };
        if (a == QStringLiteral("--home"))
            valueOf(line.home);
        else if (a == QStringLiteral("--type"))
            valueOf(line.type);
        else if (a == QStringLiteral("--back"))
            valueOf(line.back);
        else if (a == QStringLiteral("--yes"))
            line.yes = true;
        else if (a == QStringLiteral("--json"))
            line.json = true;
        else if (a == QStringLiteral("--save-only"))
            line.saveOnly = true;
        else if (a.startsWith(QStringLiteral("--")))
            line.error = QStringLiteral("Bilinmeyen seçenek: %1").arg(a);
        else if (line.command.isEmpty() && line.arguments.isEmpty() && kCommands.contains(a))
            line.command = a;
        else
            line.arguments << a;
        if (!line.error.isEmpty())
            break;
    }
    return line;
}

QString CommandLine::usage() {
    return QStringLiteral(
        "Kullanım: zenotra [--home KLASÖR] [--yes] [RESİM]\n"
        "         zenotra [--home KLASÖR] check\n"
        "         zenotra [--home KLASÖR] ocr [--json] RESİM\n"
        "         zenotra [--home KLASÖR] read [--type TÜR] [--save-only] [--json]"
        " [RESİM [--back RESİM]]\n");
}
