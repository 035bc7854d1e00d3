#pragma once

#include "base/Result.h"
#include "settings/FormatSettings.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::workspace {

struct ProgramState;

inline constexpr const char *DefaultSettingsFileName = "QH.default";
inline constexpr const char *FormatSettingsFileName = "QH.cfg";

// Something that went wrong while a set was opened, which the person should
// be told once. The set opens all the same, with what could be had.
struct OpeningProblem {
    enum class Step {
        MakeSetFolder,     // the set folder could not be made; nothing else was tried
        ReadDefaults,      // QH.default could not be read: no QH.cfg, empty settings
        CopyDefaults,      // QH.cfg could not be made from QH.default
        ReadSettings,      // QH.cfg is there but could not be read: empty settings, file kept
    };
    Step step;
    Failure failure;
    bool operator==(const OpeningProblem &) const = default;
};

// What opening a set gives: its folder, its format settings, and anything
// the person should be told once (a missing QH.default, say).
struct OpenedSet {
    std::filesystem::path SetFolder;
    settings::FormatSettings FormatSettings;
    std::vector<OpeningProblem> problems;
    // QH.cfg is there but could not be read; it must not be written over.
    bool formatSettingsUnreadable = false;
};

// Opens the set's folder in the program folder, making it when it is missing
// and giving a new folder a byte-for-byte copy of QH.default (from
// defaultsFolder, or the program folder when that is empty) as QH.cfg;
// then reads QH.cfg when it exists. A failure leaves the start values of
// the format settings and is reported in Problems, never thrown.
OpenedSet openSetWorkspace(const std::filesystem::path &programFolder, const QString &setName,
                           const std::filesystem::path &defaultsFolder = {});

// The closing step of the format settings: QH.cfg in the set folder is
// written from the record, unless it could not be read at start; then it
// stays as it is rather than be replaced by the start values.
Status saveFormatSettingsAtClosing(const ProgramState &state);

}  // namespace vorendel::workspace
