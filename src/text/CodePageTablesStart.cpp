#include "CodePageTablesStart.h"

#include "CodePage.h"

#include <system_error>

namespace vorendel::text {

CodePageTablesStart::CodePageTablesStart()
{
    try {
        m_thread = std::thread(prepareTables);
    } catch (const std::system_error &) {
        // No thread: the first read or write beyond ASCII makes them.
    }
}

CodePageTablesStart::~CodePageTablesStart()
{
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace vorendel::text
