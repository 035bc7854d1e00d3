#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>

namespace vorendel::output {

// Why a month page was not written, in the words the person reads: the
// output command shows the reason under its own first line, vorendel-render
// prints it after the page name. Each is one line.

enum class PagePart { Header, Footer };

// The header or the footer would take the page past its size limit.
QString PartTooLargeReason(PagePart part, qsizetype maxPageLength);

// The entry of that day would take the page past its size limit.
QString EntryTooLargeReason(int year, int month, int day, qsizetype maxPageLength);

// The entry file of that day could not be read; `failure` is what reading
// it gave. A file of zero bytes has no title line and is named as such.
QString EntryUnreadableReason(int year, int month, int day, const std::filesystem::path &path,
                              const Failure &failure);

// The month folder could not be listed.
QString MonthFolderUnreadableReason(const Failure &failure);

// Memory ran out while the page was being built or written.
QString OutOfMemoryReason(const QString &pageName);

}  // namespace vorendel::output
