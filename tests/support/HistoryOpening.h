#pragma once

#include "history/SetHistory.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace vorendel::tests {

// The history opens on its own thread: a test of the main window begins
// once its repository is there, with a first commit under way, not done.
// The window's first frame opens it; a window that a test never shows is
// never painted, so it is opened here (a second start does nothing).
inline void waitForTheHistoryToOpen(history::SetHistory &history)
{
    history.start();
    bool firstCommitBegun = false;
    const QMetaObject::Connection begun = QObject::connect(&history, &history::SetHistory::firstCommitStarted,
                                                           [&firstCommitBegun] { firstCommitBegun = true; });
    while (history.stillOpening() && !firstCommitBegun) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QObject::disconnect(begun);
}

}  // namespace vorendel::tests
