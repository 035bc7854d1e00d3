/*
 * Defines MainWindowFixture::wire(), which makes the window if there is none yet, puts a new
 * MainWindowWiring on it, and waits for its history before returning it.
 */
#pragma once

#include "app/MainWindowWiring.h"
#include "support/HistoryOpening.h"
#include "support/MainWindowFixture.h"

namespace vorendel::tests {

inline app::MainWindowWiring &MainWindowFixture::wire(const credentials::CredentialStore *store)
{
    if (!window)
        make();
    wiring = store ? new app::MainWindowWiring(*window, m_state, m_prompts, *store)
                   : new app::MainWindowWiring(*window, m_state, m_prompts);
    waitForTheHistoryToOpen(wiring->history());
    return *wiring;
}

}  // namespace vorendel::tests
