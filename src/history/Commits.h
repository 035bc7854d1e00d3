#pragma once

#include "base/Result.h"
#include "history/GitHandles.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace vorendel::history {

std::filesystem::path gitFolderPath(const std::filesystem::path &setFolder);

// Opens the set folder's own repository (never one of a folder above it).
// A .git that is there but cannot be opened (a damaged HEAD, say) is a
// failure, and is never made anew over what it holds.
Result<RepositoryHandle> openRepository(const std::filesystem::path &setFolder);

// Makes the set folder a repository when it is none yet, and gives it what
// keeps its files byte for byte: its own core.autocrlf=false (so nobody's
// git configuration converts them), .gitattributes "* -text" and a
// .gitignore that leaves out everything but the diary (each written when
// it is missing).
Result<RepositoryHandle> prepareRepository(const std::filesystem::path &setFolder);

// True when HEAD names a commit; false for a repository without one yet.
Result<bool> hasCommits(git_repository *repository);

// (files done, files in all)
using Progress = std::function<void(int, int)>;

// The first version: every kept file of the set folder as it is now,
// byte for byte, in one commit with the message; .git/index is written
// from the same files (with their sizes and times), so `git status` finds
// the folder clean.
Status commitEverything(git_repository *repository, const std::filesystem::path &setFolder, const QString &message,
                        const Progress &progress = {});

// What a version holds of one file: its bytes, or nothing when it is gone.
using SavedBytes = std::optional<QByteArray>;
// The file's bytes as the set folder holds them now, nothing when it is gone.
Result<SavedBytes> savedBytesOf(const std::filesystem::path &path);

// A version with one file as saved (its bytes, or without it when the save
// removed it), every other file as in HEAD. Only the month's tree and
// the root tree are built again, from HEAD's; .vorendel-pins goes along
// as it is now. Nothing is committed when the files are as HEAD has them.
Status commitPath(git_repository *repository, const std::filesystem::path &setFolder,
                  const std::filesystem::path &relative, const SavedBytes &bytes, const QString &message);

// The kept files that differ from HEAD (or from the index, which may lag
// behind it), are new, or are gone: what an earlier run saved and could
// not commit, in the order of their paths. git's own comparison, over the
// index's sizes and times (WorkingTreeScan).
Result<std::vector<std::filesystem::path>> uncommittedPaths(git_repository *repository,
                                                            const std::filesystem::path &setFolder);

// Brings .git/index in step with the files as the set folder holds them
// now (their blobs, sizes and times); a file that is gone leaves the index.
Status updateIndex(git_repository *repository, const std::filesystem::path &setFolder,
                   const std::vector<std::filesystem::path> &files);

}  // namespace vorendel::history
