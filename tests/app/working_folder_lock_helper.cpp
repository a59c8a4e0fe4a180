// Starts as the program starts, up to its first window (StartInWorkingFolder), in the current
// directory, with scripted message boxes, for the tests with several processes.
// Every answer is one line: the line breaks of a message are written as "\\n".
// Refused: prints the message shown (body, then "|" and its details) and exits 1.
// Started: prints "taken", then reads lines from standard input until it closes, and exits 0:
//   "write <n>" writes n bytes over "data" as every stored file is written and prints "written" or the
//   failure told (body|details).
#include "app/start_up.h"
#include "platform/files/atomic_file.h"
#include "platform/text/system_words.h"
#include "platform/ui/dialogs.h"

#include <QApplication>

#include <iostream>
#include <string>

namespace {

std::string OneLine(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString(); }

std::string Told(const QString& text) {
    return OneLine(text::ChinesePart(text) + QLatin1Char('|') + text::SystemWordsPart(text));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::Script::Start();
    if (!StartInWorkingFolder()) {
        std::cout << OneLine(ui::Script::Asked().join(QLatin1Char('/')) + QLatin1Char('|') +
                             ui::Script::AskedDetails().join(QLatin1Char('/')))
                  << std::endl;
        return 1;
    }
    std::cout << "taken" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("write ", 0) == 0) {
            QString error;
            const QByteArray bytes(std::stoi(line.substr(6)), 'n');
            std::cout << (files::WriteFileAtomically(QStringLiteral("data"), bytes, &error) ? "written" : Told(error))
                      << std::endl;
        }
    }
    return 0;
}
