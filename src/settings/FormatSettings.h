#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::settings {

// The set's page templates and flags, as kept in QH.cfg.
struct FormatSettings {
    QString Header;
    QString Loop;
    QString Footer;
    bool Reverse = false;
    bool ReturnToBR = false;
    bool AutoCreate = false;
    bool operator==(const FormatSettings &) const = default;
};

inline const QString HeaderEndMarker = QStringLiteral("<!--- Header End --->");
inline const QString LoopEndMarker = QStringLiteral("<!--- Loop End --->");
inline const QString FooterEndMarker = QStringLiteral("<!--- Footer End --->");

// The text of QH.cfg for these settings (before encoding).
QString formatSettingsText(const FormatSettings &settings);

// Reads the settings from the lines of a QH.cfg. Shapes the program never
// writes still read: a section without lines is an empty template, a
// missing flag line is off, and a section whose marker is missing runs to
// the end of the file, leaving the later sections empty and the flags off.
FormatSettings parseFormatSettings(const QStringList &lines);

Result<FormatSettings> LoadFormatSettings(const std::filesystem::path &path);
Status SaveFormatSettings(const std::filesystem::path &path, const FormatSettings &settings);

// True when a line of the template equals the marker that ends it in
// QH.cfg: such a line cannot be stored and would be lost.
bool templateHoldsItsMarker(const QString &templateText, const QString &marker);

}  // namespace vorendel::settings
