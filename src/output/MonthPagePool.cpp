/*
 * Renders months on threads that draw the next index from an atomic counter. Rendering runs
 * outside the mutex, which guards the page slots. A finished page goes into the slot of its
 * month's index, where take() waits for it.
 */
#include "MonthPagePool.h"

#include "base/UsableCores.h"
#include "text/CodePage.h"

#include <algorithm>

namespace vorendel::output {
namespace fs = std::filesystem;

MonthPagePool::MonthPagePool(const fs::path &setFolder, const settings::FormatSettings &settings,
                             std::vector<SetMonth> months, const WeekdayNames &names, RenderOptions options)
    : m_setFolder(setFolder), m_settings(settings), m_months(std::move(months)), m_names(names),
      m_options(std::move(options)), m_pages(m_months.size())
{
    text::prepareTables();
    const std::size_t workers = std::min<std::size_t>(m_months.size(), usableCores());
    for (std::size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

MonthPagePool::~MonthPagePool()
{
    m_next = m_months.size();  // a worker takes no month after this
    // Joined before the members go, since work() uses them until its loop ends.
    for (std::thread &worker : m_workers)
        worker.join();
}

Result<QString> MonthPagePool::take(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pages[index].has_value(); });
    // Moves the page out but leaves the slot filled, so each index is to be taken once.
    return std::move(*m_pages[index]);
}

void MonthPagePool::work()
{
    // With 3 months and 2 workers, drawing indexes 3 and 4 ends the two loops.
    for (std::size_t index = m_next++; index < m_months.size(); index = m_next++) {
        const SetMonth &month = m_months[index];
        Result<QString> page = RenderMonthPage(m_setFolder, m_settings, month.Year, month.Month, m_names, m_options);
        {
            const std::lock_guard lock(m_mutex);
            m_pages[index].emplace(std::move(page));
        }
        m_done.notify_all();
    }
}

}  // namespace vorendel::output
