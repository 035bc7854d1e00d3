#pragma once

#include <QByteArray>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorendel::history {

// The files of a set folder that its history keeps: the entries
// (YYYYMM/D.qhs), QH.cfg, FTP.cfg, the trust decisions (.vorendel-pins, which
// travel with the set) and the history's own .gitattributes and .gitignore.
// Everything else stays out: the lock, the recovery copy, the saves'
// temporary files, the month pages, the upload record of this machine.
inline constexpr std::string_view GitAttributesFileName = ".gitattributes";
inline constexpr std::string_view GitIgnoreFileName = ".gitignore";
inline constexpr std::string_view PinsFileName = ".vorendel-pins";

// Files at the top of the set folder that are kept.
const std::vector<std::string> &keptTopFiles();

// A month folder's name: six digits (the calendar runs from 1753 to 9999).
bool isMonthFolderName(std::string_view name);
// An entry's name in a month folder: the day, 1 to 31, without a leading zero, and ".qhs".
bool isEntryFileName(std::string_view name);
// "3-1.jpg": a picture of the day as the set keeps it (png, jpg, jpeg, gif, webp).
bool isPictureFileName(std::string_view name);
// A file the history keeps, by its folder ("" for the set folder itself,
// else a month folder's name) and its name there.
bool isDiaryFile(std::string_view folder, std::string_view name);
// A path relative to the set folder that the history keeps.
bool isDiaryPath(const std::filesystem::path &relative);

// Every kept file the set folder holds now, relative to it, sorted.
std::vector<std::filesystem::path> diaryPathsIn(const std::filesystem::path &setFolder);

// What the history writes as .gitattributes: every file byte for byte, so
// that no git tool converts the Shift_JIS, CR LF files.
QByteArray gitAttributesText();
// What the history writes as .gitignore: everything but the kept files.
QByteArray gitIgnoreText();

}  // namespace vorendel::history
