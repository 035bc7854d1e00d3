#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

namespace vorendel::ui {

// Runs job once, when the window has been shown and its first frame
// painted: the work that follows an opening (loading libgit2, the history's
// look at the set, a sync) then never shares the machine with building,
// mapping and drawing the window. A window shown and never painted
// (minimized at once, or with its updates held) runs it `fallback` after it
// was shown. The job is dropped with the window.
void afterFirstFrame(QWidget &window, std::function<void()> job,
                     std::chrono::milliseconds fallback = std::chrono::seconds(1));

}  // namespace vorendel::ui
