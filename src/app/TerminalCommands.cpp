#include "app/TerminalCommands.h"

#include "app/ProgramFolderAtStart.h"
#include "app/StartUpMessages.h"
#include "sets/SetFolders.h"

#include <QByteArray>

namespace vorendel::app {

int tell(FILE *stream, const QString &text, int exitCode)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    return exitCode;
}

std::filesystem::path setFolderOf(const QString &set, const std::filesystem::path &programFolder)
{
    if (set.contains(QLatin1Char('/')))
        return std::filesystem::absolute(std::filesystem::path(set.toStdString()));
    return sets::setFolderPath(programFolder, set);
}

std::optional<std::filesystem::path> commandProgramFolder(const CommandLine &line)
{
    const Result<workspace::ProgramFolderChoice> folder = workspace::chooseProgramFolder(factsOfThisRun(line.folder));
    if (!folder) {
        tell(stderr, programFolderReason(folder.failure()), 1);
        return std::nullopt;
    }
    return folder.value().folder;
}

}  // namespace vorendel::app
