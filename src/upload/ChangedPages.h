#pragma once

#include "upload/UploadRecord.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace vorendel::upload {

// The pages among pageNames (files of the set folder) whose bytes differ
// from those last uploaded, or that were never uploaded, in the order given.
Result<std::vector<QString>> changedPages(const std::filesystem::path &setFolder,
                                          const std::vector<QString> &pageNames, const UploadRecord &record);

}  // namespace vorendel::upload
