#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>

namespace vorendel::diary {

// The characters a person counts in a body: line breaks (CR and LF) are
// not counted, a character beyond the BMP (a surrogate pair) counts once.
qint64 countCharacters(QStringView body);

// The characters of every saved body of the month of that day, except the
// one of that day itself (the main window counts that one as typed).
// An entry that cannot be read counts nothing.
qint64 countMonthCharactersBesides(const std::filesystem::path &setFolder, QDate day);

// countMonthCharactersBesides for a window that asks again and again: each
// body is counted once, and its file read again only when it has changed
// (another file, size or time), so showing another day of the same month
// reads no entry that is still as it was.
class MonthCharacterCounts {
public:
    qint64 besides(const std::filesystem::path &setFolder, QDate day);

private:
    // What identifies a file's present contents.
    struct FileState {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // ns
        std::int64_t changed = 0;   // ns
        bool operator==(const FileState &) const = default;
    };
    struct Counted {
        FileState state;
        qint64 characters = 0;
    };
    std::filesystem::path m_monthFolder;
    std::map<int, Counted> m_days;
};

// "文字数: N（この月: M）".
QString characterCountText(qint64 entry, qint64 month);

}  // namespace vorendel::diary
