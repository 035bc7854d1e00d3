#pragma once

#include "base/Result.h"
#include "text/SaveRecorder.h"

#include <QString>

namespace vorendel::history {

// The message of the version a save point makes: "2004年4月3日の日記を変更",
// "…を削除", "…を復元", "HTML書式設定を変更", "FTP設定を変更", "サイト設定を変更", "…の画像を追加".
QString changeWords(const text::SavedChange &change);

// The message of a set's first version.
QString firstVersionWords();

// Why the history could not be kept or read, naming the file at fault.
QString historyFailureReason(const Failure &failure);

}  // namespace vorendel::history
