#include "SetName.h"

#include "text/CodePage.h"

#include <climits>

namespace vorendel::sets {

Status CheckSetName(const QString &name)
{
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return Status::failure(QStringLiteral("「.」と「..」はセットの名前に使えません。"));
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return Status::failure(QStringLiteral("セットの名前に「/」と「\\」は使えません。"));
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return Status::failure(QStringLiteral("セットの名前に制御文字は使えません。"));
    }
    if (!codepage::canEncode(name))
        return Status::failure(QStringLiteral("セットの名前に Shift_JIS で表せない文字は使えません。"));
    // SetList.txt keeps the name in CP932: a character that comes back as
    // another one ("−" reads back as "－") would part the name from its folder.
    if (codepage::decode(codepage::encode(name)) != name)
        return Status::failure(QStringLiteral("セットの名前に、Shift_JIS で保存すると別の文字に変わる文字（「−」「¥」など）は使えません。"));
    if (name.toUtf8().size() > NAME_MAX)
        return Status::failure(QStringLiteral("セットの名前が長すぎます。"));
    return Status::success();
}

bool IsUsableSetName(const QString &name)
{
    return !name.isEmpty() && CheckSetName(name).ok();
}

}  // namespace vorendel::sets
