#include "workspace/Workspace.h"

#include "sets/SetFolders.h"
#include "text/PrivateFolder.h"
#include "text/SaveRecorder.h"
#include "text/TextFile.h"
#include "workspace/ProgramState.h"

#include <cerrno>
#include <sys/stat.h>

namespace vorendel::workspace {
namespace fs = std::filesystem;

namespace {

// Copies QH.default into a new set folder as QH.cfg, byte for byte.
void copyDefaultSettings(const fs::path &programFolder, const fs::path &setFolder,
                         std::vector<OpeningProblem> &problems)
{
    Result<QByteArray> defaults = text::readBytes(programFolder / DefaultSettingsFileName);
    if (!defaults) {
        problems.push_back({OpeningProblem::Step::ReadDefaults, defaults.failure()});
        return;
    }
    if (Status copied = text::writeBytes(setFolder / FormatSettingsFileName, defaults.value()); !copied)
        problems.push_back({OpeningProblem::Step::CopyDefaults, copied.failure()});
}

}  // namespace

OpenedSet openSetWorkspace(const fs::path &programFolder, const QString &setName, const fs::path &defaultsFolder)
{
    OpenedSet opened;
    opened.SetFolder = sets::setFolderPath(programFolder, setName);
    std::error_code error;
    if (!fs::is_directory(opened.SetFolder, error)) {
        if (Status made = text::makePrivateFolder(opened.SetFolder); !made) {
            opened.problems.push_back({OpeningProblem::Step::MakeSetFolder, made.failure()});
            return opened;
        }
        copyDefaultSettings(defaultsFolder.empty() ? programFolder : defaultsFolder, opened.SetFolder, opened.problems);
    }
    // Saves that were killed half-way in an earlier run left their temporary
    // files. Those of the set folder go now; a month folder's go with the
    // first save into it (writeBytes), so opening costs the same whatever
    // the number of months.
    text::removeLeftovers(opened.SetFolder);
    const fs::path settingsPath = opened.SetFolder / FormatSettingsFileName;
    // A QH.cfg that cannot even be looked at is not missing: it is kept too.
    if (fs::exists(settingsPath, error) || error) {
        Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(settingsPath);
        if (loaded) {
            opened.FormatSettings = loaded.value();
        } else {
            opened.formatSettingsUnreadable = true;
            opened.problems.push_back({OpeningProblem::Step::ReadSettings, loaded.failure()});
        }
    }
    return opened;
}

Status saveFormatSettingsAtClosing(const ProgramState &state)
{
    if (state.keepFormatSettingsFile)
        return Status::success();
    Status saved = settings::SaveFormatSettings(state.SetFolder / FormatSettingsFileName, state.FormatSettings);
    if (saved && state.saveRecorder)
        state.saveRecorder->recordSave({text::SavedChange::Kind::FormatSettings, {}, FormatSettingsFileName});
    return saved;
}

}  // namespace vorendel::workspace
