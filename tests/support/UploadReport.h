#pragma once

#include "upload/StatusLines.h"

#include <QString>

#include <initializer_list>

namespace vorendel::testing {

// The status lines of the given state numbers, one after the other.
inline QString stateLines(std::initializer_list<int> states)
{
    QString text;
    for (int state : states)
        text += upload::StateLine(state);
    return text;
}

// What a full upload writes to the status window, the transfer control's states included.
inline QString fullUploadText()
{
    return upload::DirectoryChangeLine() + stateLines({1, 2, 3, 4, 5, 6, 7, 8, 12}) + upload::FileTransferLine() +
           stateLines({5, 6, 7, 8, 9, 10, 12});
}

}  // namespace vorendel::testing
