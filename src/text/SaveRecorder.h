#pragma once

#include <QDate>

#include <filesystem>

namespace vorendel::text {

// What a save point changed in a set folder: which file, and what it is to
// the diary. The history keeps a version for each; the file code only says
// what it wrote and knows nothing of how it is kept.
struct SavedChange {
    enum class Kind {
        EntryWritten,    // an entry file written, new or changed
        EntryDeleted,    // an entry file removed
        EntryRestored,   // an entry file written back from an earlier version
        FormatSettings,  // QH.cfg written
        FtpSettings,     // FTP.cfg written or removed
        PictureAdded,    // a picture copied into the set for the day's entry
        SiteSettings,    // Site.cfg written (サイト設定)
    };
    Kind kind = Kind::EntryWritten;
    // The entry's day; invalid for the settings files.
    QDate date;
    // The file, relative to the set folder ("200404/3.qhs", "QH.cfg").
    std::filesystem::path path;
    bool operator==(const SavedChange &) const = default;
};

// Told after each save point, once the file is written (or removed), so
// that whatever it does cannot lose the save. It never fails the save: what
// goes wrong behind it is its own to tell.
class SaveRecorder {
public:
    virtual ~SaveRecorder() = default;
    virtual void recordSave(const SavedChange &change) = 0;
};

}  // namespace vorendel::text
