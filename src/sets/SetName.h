#pragma once

#include <QString>

#include <optional>

namespace vorendel::sets {

// A set name becomes one folder name beside the program. Returns why the
// name cannot be one (a sentence for the person), or nothing when it can.
// The empty name is not judged here: an empty input box means "cancel".
std::optional<QString> SetNameProblem(const QString &name);

// A non-empty name that can safely name a folder inside the program folder.
bool IsUsableSetName(const QString &name);

}  // namespace vorendel::sets
