#pragma once

#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace vorendel {

// A job begun on a thread of its own as the object is made, for work that
// would otherwise hold the window thread up later (libgit2's set-up, the
// code page's tables). The object's end waits for the job. When the system
// refuses a thread the job is not run: whatever it prepares is then made
// where it is first needed, as it would be without this.
class StartedThread {
public:
    explicit StartedThread(std::function<void()> job)
    {
        try {
            m_thread = std::thread(std::move(job));
        } catch (const std::system_error &) {
        }
    }
    ~StartedThread() { join(); }
    StartedThread(const StartedThread &) = delete;
    StartedThread &operator=(const StartedThread &) = delete;

    // Waits for the job; whether it ran (on this call or before).
    bool join()
    {
        if (m_thread.joinable()) {
            m_thread.join();
            m_ran = true;
        }
        return m_ran;
    }

private:
    std::thread m_thread;
    bool m_ran = false;
};

}  // namespace vorendel
