#pragma once

#include <thread>

namespace vorendel::text {

// The code page's tables (prepareTables) made on a thread of their own
// while the program starts: the set list shows meanwhile, and opening a
// set, whose QH.cfg holds Japanese templates, finds them made instead of
// making them on the window thread. The tables stay for the life of the
// process; this object's end waits for the thread.
class CodePageTablesStart {
public:
    CodePageTablesStart();
    ~CodePageTablesStart();
    CodePageTablesStart(const CodePageTablesStart &) = delete;
    CodePageTablesStart &operator=(const CodePageTablesStart &) = delete;

private:
    std::thread m_thread;
};

}  // namespace vorendel::text
