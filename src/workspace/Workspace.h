#pragma once

#include "settings/FormatSettings.h"

#include <QString>
#include <QStringList>

#include <filesystem>

namespace vorendel::workspace {

inline constexpr const char *DefaultSettingsFileName = "QH.default";
inline constexpr const char *FormatSettingsFileName = "QH.cfg";

// What opening a set gives: its folder, its format settings, and anything
// the person should be told once (a missing QH.default, say).
struct OpenedSet {
    std::filesystem::path SetFolder;
    settings::FormatSettings FormatSettings;
    QStringList Problems;
    // QH.cfg is there but could not be read; it must not be written over.
    bool FormatSettingsUnreadable = false;
};

// Opens the set's folder in the program folder, making it when it is missing
// and giving a new folder a byte-for-byte copy of QH.default (from
// defaultsFolder, or the program folder when that is empty) as QH.cfg;
// then reads QH.cfg when it exists. A failure leaves the start values of
// the format settings and is reported in Problems, never thrown.
OpenedSet OpenSetWorkspace(const std::filesystem::path &programFolder, const QString &setName,
                           const std::filesystem::path &defaultsFolder = {});

}  // namespace vorendel::workspace
