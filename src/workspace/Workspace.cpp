#include "workspace/Workspace.h"

#include "sets/SetFolders.h"
#include "text/TextFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace vorendel::workspace {
namespace fs = std::filesystem;

namespace {

// Copies QH.default into a new set folder as QH.cfg, byte for byte.
void copyDefaultSettings(const fs::path &programFolder, const fs::path &setFolder, QStringList &problems)
{
    Result<QByteArray> defaults = textfile::readBytes(programFolder / DefaultSettingsFileName);
    if (!defaults) {
        problems.append(QStringLiteral("既定の書式設定 QH.default を読めないため、書式設定は空のまま始めます。\r\n") +
                        defaults.reason());
        return;
    }
    if (Status copied = textfile::writeBytes(setFolder / FormatSettingsFileName, defaults.value()); !copied)
        problems.append(QStringLiteral("QH.cfg を作れませんでした。\r\n") + copied.reason());
}

}  // namespace

OpenedSet OpenSetWorkspace(const fs::path &programFolder, const QString &setName)
{
    OpenedSet opened;
    opened.SetFolder = sets::SetFolderPath(programFolder, setName);
    std::error_code error;
    if (!fs::is_directory(opened.SetFolder, error)) {
        if (::mkdir(opened.SetFolder.c_str(), 0777) != 0) {
            opened.Problems.append(QStringLiteral("セットのフォルダを作れませんでした。\r\n") + 
                                   PathReason(opened.SetFolder, textfile::systemReason(errno)));
            return opened;
        }
        copyDefaultSettings(programFolder, opened.SetFolder, opened.Problems);
    }
    // Saves that were killed half-way in an earlier run left their temporary files.
    textfile::removeLeftoversWithSubfolders(opened.SetFolder);
    const fs::path settingsPath = opened.SetFolder / FormatSettingsFileName;
    // A QH.cfg that cannot even be looked at is not missing: it is kept too.
    if (fs::exists(settingsPath, error) || error) {
        Result<settings::FormatSettings> loaded = settings::LoadFormatSettings(settingsPath);
        if (loaded) {
            opened.FormatSettings = loaded.value();
        } else {
            opened.FormatSettingsUnreadable = true;
            opened.Problems.append(QStringLiteral("QH.cfg を読めないため、書式設定は空のまま始めます。"
                                                  "QH.cfg は終了時にも上書きしません。\r\n") +
                                   loaded.reason());
        }
    }
    return opened;
}

}  // namespace vorendel::workspace
