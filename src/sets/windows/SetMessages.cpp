/*
 * Builds the Japanese sentences and boxes of the set list window. The reason functions turn a
 * Failure into one sentence by its problem and leave the problems they do not know to the shared
 * file or keyring texts; the message functions set such a reason under a line that says what did
 * not work. Nothing is shown from here: the window picks the pair that fits and shows the result.
 */
#include "sets/windows/SetMessages.h"

#include "credentials/windows/KeyringReasons.h"
#include "text/windows/FileReasons.h"

namespace vorendel::sets {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString AskForAnotherName = QStringLiteral("別の名前を入力して下さい。");

ui::Message failed(const QString &what, const QString &reason)
{
    return ui::errorMessage(what + CrLf + reason);
}

}  // namespace

QString setNameReason(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::SetNameDots:
        return QStringLiteral("「.」と「..」はセットの名前に使えません。");
    case Problem::SetNameSeparator:
        return QStringLiteral("セットの名前に「/」と「\\」は使えません。");
    case Problem::SetNameControlCharacter:
        return QStringLiteral("セットの名前に制御文字は使えません。");
    case Problem::SetNameNotInCodePage:
        return QStringLiteral("セットの名前に Shift_JIS で表せない文字は使えません。");
    // Unlike the problem above, these characters can be encoded; they are refused because decoding
    // gives back a different one.
    case Problem::SetNameChangedByCodePage:
        return QStringLiteral("セットの名前に、Shift_JIS で保存すると別の文字に変わる文字（「−」「¥」など）は使えません。");
    case Problem::SetNameTooLong:
        return QStringLiteral("セットの名前が長すぎます。");
    default:
        return text::failureReason(failure);
    }
}

// SetInUse and, on a rename, EEXIST have boxes of their own: the window picks those out before it
// asks for a reason here.
QString setFolderReason(const Failure &failure)
{
    switch (failure.problem) {
    case Problem::SetNameNoFolder:
        return QStringLiteral("このセットの名前はフォルダ名に使えません。");
    case Problem::SetFolderMissing:
        return QStringLiteral("このセットのフォルダがありません。");
    default:
        return text::failureReason(failure);
    }
}

QString setPasswordReason(const Failure &failure)
{
    if (failure.problem == Problem::SetNameNoFolder)
        return QStringLiteral("このセットの名前はフォルダ名に使えないため、FTPパスワードは扱えません。");
    return credentials::storeFailureReason(failure);
}

QString duplicateNamePrompt()
{
    return QStringLiteral("既に同名のセットが存在します。") + CrLf + AskForAnotherName;
}

// For "a/b" the first line says that 「/」 cannot be used and the second asks for another name.
QString unusableNamePrompt(const QString &reason)
{
    return reason + CrLf + AskForAnotherName;
}

ui::Message deleteSetQuestion()
{
    // Retry is the answer that deletes: btnDelete_Click compares with exactly this button, so the
    // two must change together.
    return {ui::ProgramShortName, QStringLiteral("選択されたセットを削除します。"), QMessageBox::Question,
            QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
}

ui::Message setListNotReadMessage(const QString &reason)
{
    // The promise that the file stays as it is rests on SetListKeeper: a failed load makes its
    // later save succeed without writing.
    return failed(QStringLiteral("セット一覧 SetList.txt を読めませんでした。一覧は空のまま始めます。") + CrLf +
                      QStringLiteral("SetList.txt は消さずにそのまま残し、この画面を閉じるときにも書き換えません"
                                     "（この一覧での変更は SetList.txt に保存されません）。"),
                  reason);
}

ui::Message setListNotSavedMessage(const QString &reason)
{
    return failed(QStringLiteral("セット一覧 SetList.txt を保存できませんでした。"), reason);
}

ui::Message nameTakenMessage(const QString &newName)
{
    // Shown for EEXIST, which does not tell a file from a folder, so the sentence names both.
    return ui::errorMessage(QStringLiteral("「") + newName +
                            QStringLiteral("」という名前のフォルダかファイルが既にあるため、名前を変更できません。"));
}

namespace {

// `change` is the start of a verb that "できません" completes: "削除" gives "削除できません", "名前を変更" gives
// "名前を変更できません".
ui::Message setInUseMessage(const QString &name, const QString &change)
{
    return ui::errorMessage(QStringLiteral("セット「") + name +
                            QStringLiteral("」は、ほかに起動している Vorendel で開いているため、") + change +
                            QStringLiteral("できません。") + CrLf +
                            QStringLiteral("そちらの Vorendel を終了してから、もう一度行って下さい。"));
}

}  // namespace

ui::Message setInUseNotRenamedMessage(const QString &name)
{
    return setInUseMessage(name, QStringLiteral("名前を変更"));
}

ui::Message setInUseNotDeletedMessage(const QString &name)
{
    return setInUseMessage(name, QStringLiteral("削除"));
}

ui::Message folderNotRenamedMessage(const QString &reason)
{
    return failed(QStringLiteral("セットのフォルダの名前を変更できませんでした。"), reason);
}

ui::Message folderNotDeletedMessage(const QString &reason)
{
    return failed(QStringLiteral("セットのフォルダを削除できませんでした。"), reason);
}

ui::Message passwordNotMovedMessage(const QString &reason)
{
    return failed(QStringLiteral("セットのFTPパスワードを新しい名前に移せませんでした。"), reason);
}

ui::Message passwordNotRemovedMessage(const QString &reason)
{
    return failed(QStringLiteral("削除したセットのFTPパスワードを消せませんでした。"), reason);
}

ui::Message cannotOpenMessage(const QString &name, const QString &reason)
{
    return failed(QStringLiteral("「") + name + QStringLiteral("」はフォルダ名に使えないため、このセットは開けません。"),
                  reason);
}

}  // namespace vorendel::sets
