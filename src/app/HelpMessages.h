#pragma once

#include "ui/Prompts.h"

#include <filesystem>

namespace vorendel::app {

// The box of ヘルプ → バージョン情報: the program's name and version, its
// licence, and the program folder this run keeps its diaries in.
ui::Message aboutMessage(const std::filesystem::path &programFolder);

}  // namespace vorendel::app
