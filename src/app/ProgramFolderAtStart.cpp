/*
 * Gathers what the choice of the program folder depends on, then has the folder chosen, made and
 * cleared of leftovers, in that order. factsOfThisRun reads the environment, the account and the
 * program's own directory into one record, and openProgramFolder works from that record alone. A
 * failure to choose or make the folder is told to the person and ends in nullopt.
 */
#include "app/ProgramFolderAtStart.h"

#include "app/InstalledFolders.h"
#include "app/StartUpMessages.h"
#include "ui/Prompts.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace vorendel::app {
namespace fs = std::filesystem;

namespace {

fs::path environmentPath(const char *name)
{
    const char *value = std::getenv(name);
    // getenv gives null for an unset variable; it becomes an empty path, as does one set to
    // nothing, so callers test only for empty.
    return value ? fs::path(value) : fs::path();
}

fs::path homeFolder()
{
    fs::path home = environmentPath("HOME");
    // The effective user's account entry stands in when HOME is unset or empty; without an entry
    // the path stays empty.
    if (home.empty())
        if (const passwd *account = ::getpwuid(::geteuid()); account && account->pw_dir)
            home = account->pw_dir;
    return home;
}

void tell(ui::Prompts &prompts, const Failure &failure)
{
    const QString reason = programFolderReason(failure);
    const QByteArray line = (QStringLiteral("vorendel: no program folder: ") + reason + QLatin1Char('\n'))
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    prompts.message(nullptr, ui::errorMessage(QStringLiteral("日記を置くフォルダを用意できないため、終了します。\r\n") +
                                              reason));
}

}  // namespace

workspace::ProgramFolderFacts factsOfThisRun(const std::optional<fs::path> &folderOption)
{
    workspace::ProgramFolderFacts facts;
    // Qt knows this directory only once the application object exists, so that must come first.
    facts.programDirectory = QCoreApplication::applicationDirPath().toStdString();
    facts.programDirectoryWritable = workspace::isWritableFolder(facts.programDirectory);
    facts.systemProgramDirectory = SystemProgramDirectory;
    facts.installedDataFolder = InstalledDataFolder;
    facts.xdgDataHome = environmentPath("XDG_DATA_HOME");
    facts.home = homeFolder();
    facts.folderOption = folderOption;
    return facts;
}

std::optional<workspace::ProgramFolderChoice> openProgramFolder(const workspace::ProgramFolderFacts &facts,
                                                                ui::Prompts &prompts)
{
    const Result<workspace::ProgramFolderChoice> choice = workspace::chooseProgramFolder(facts);
    if (!choice) {
        tell(prompts, choice.failure());
        return std::nullopt;
    }
    if (const Status made = workspace::makeProgramFolder(choice.value().folder); !made) {
        tell(prompts, made.failure());
        return std::nullopt;
    }
    workspace::removeProgramFolderLeftovers(choice.value().folder);
    return choice.value();
}

}  // namespace vorendel::app
