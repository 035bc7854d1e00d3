#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::diary {

// Makes the page copy of a picture wider than output::LargePictureWidth
// (scaled to that width, JPEG) when it is missing; a picture narrow enough,
// or whose copy is there, is left alone. QtGui reads and scales it, so this
// lives with the windows. A picture Qt cannot read gets no copy: the page
// shows the original.
Status ensurePageCopy(const std::filesystem::path &setFolder, const QString &picturePath);

// The page copies of the pictures the entries of the set name, made where
// missing. A copy that cannot be made leaves its page showing the original.
void ensurePageCopiesOfSet(const std::filesystem::path &setFolder);

}  // namespace vorendel::diary
