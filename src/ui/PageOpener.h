#pragma once

#include "ui/Prompts.h"

#include <filesystem>

class QWidget;

namespace vorendel::ui {

// Opens a page (a file of the computer: a month page, a preview, a manual
// page) in the person's browser through the desktop's opener, xdg-open, and
// returns at once: the window never waits for the opener or the browser.
//
// QDesktopServices::openUrl cannot serve: it starts xdg-open detached and
// reports success whatever xdg-open then finds (no browser, no handler for
// the file's type), and on a desktop without xdg-open it only warns on the
// terminal. Here xdg-open is run with the page's path as its one argument
// (no shell) and its end is watched. When it cannot be started or ends in
// failure, a box names the page, so the person can open it by hand. The box
// stands over the modal window in front at that moment, or else over
// parent (when it still exists).
void openPage(QWidget *parent, const std::filesystem::path &page, Prompts &prompts);

// The box that says a page could not be opened, naming its path.
Message pageNotOpenedMessage(const std::filesystem::path &page);

}  // namespace vorendel::ui
