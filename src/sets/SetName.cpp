#include "SetName.h"

#include "text/CodePage.h"

#include <climits>

namespace vorendel::sets {

Status checkSetName(const QString &name)
{
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return problemFailure(Problem::SetNameDots);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return problemFailure(Problem::SetNameSeparator);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return problemFailure(Problem::SetNameControlCharacter);
    }
    if (!text::canEncode(name))
        return problemFailure(Problem::SetNameNotInCodePage);
    // SetList.txt keeps the name in CP932: a character that comes back as
    // another one ("−" reads back as "－") would part the name from its folder.
    if (text::decode(text::encode(name)) != name)
        return problemFailure(Problem::SetNameChangedByCodePage);
    if (name.toUtf8().size() > NAME_MAX)
        return problemFailure(Problem::SetNameTooLong);
    return Status::success();
}

bool isUsableSetName(const QString &name)
{
    return !name.isEmpty() && checkSetName(name).ok();
}

}  // namespace vorendel::sets
