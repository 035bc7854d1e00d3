#pragma once

#include "base/Result.h"
#include "ui/Prompts.h"

#include <QString>

namespace vorendel::sets {

// The texts of the set list window's boxes: its questions and what the
// person is told when a name cannot be used or a file, a folder or the
// keyring fails. The core gives what went wrong; these sentences tell it.

// Why a name cannot be a set's name (checkSetName's problems).
QString setNameReason(const Failure &failure);
// Why a set folder could not be renamed or deleted.
QString setFolderReason(const Failure &failure);
// Why a set's stored password could not be moved or removed.
QString setPasswordReason(const Failure &failure);

inline const QString NewSetTitle = QStringLiteral("セットの新規作成");
inline const QString NewSetPrompt = QStringLiteral("新規作成するセットの名前を入力して下さい。");
inline const QString RenameSetTitle = QStringLiteral("セットの名前変更");
inline const QString RenameSetPrompt = QStringLiteral("新しい名前を入力して下さい。");

// Asked again when the name is in the list already.
QString duplicateNamePrompt();
// Asked again when the name cannot be a folder name: the reason, then the request.
QString unusableNamePrompt(const QString &reason);

ui::Message deleteSetQuestion();

ui::Message setListNotReadMessage(const QString &reason);
ui::Message setListNotSavedMessage(const QString &reason);
// A file or folder of the new name is in the program folder already.
ui::Message nameTakenMessage(const QString &newName);
// Another running copy has the set open, so it is not renamed or deleted.
ui::Message setInUseNotRenamedMessage(const QString &name);
ui::Message setInUseNotDeletedMessage(const QString &name);
ui::Message folderNotRenamedMessage(const QString &reason);
ui::Message folderNotDeletedMessage(const QString &reason);
ui::Message passwordNotMovedMessage(const QString &reason);
ui::Message passwordNotRemovedMessage(const QString &reason);
ui::Message cannotOpenMessage(const QString &name, const QString &reason);

}  // namespace vorendel::sets
