#include "AppIcon.h"

namespace vorendel::ui {

QIcon appIcon()
{
    static const QIcon icon(QStringLiteral(":/vorendel/vorendel.svg"));
    return icon;
}

}  // namespace vorendel::ui
