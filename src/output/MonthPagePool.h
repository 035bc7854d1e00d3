#pragma once

#include "EveryMonth.h"
#include "MonthPageRenderer.h"
#include "WeekdayNames.h"
#include "base/Result.h"
#include "settings/FormatSettings.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorendel::output {

// The pages of months rendered on as many workers as the process may use,
// never more than there are months: each worker takes the next month not
// yet taken, so the months come out about in their order. Rendering only
// reads the set's files and writes its own page, and the code page's
// tables are made before any worker starts, so the workers share nothing
// else. The workers are joined when the pool goes, after the month being
// rendered on each.
class MonthPagePool {
public:
    MonthPagePool(const std::filesystem::path &setFolder, const settings::FormatSettings &settings,
                  std::vector<SetMonth> months, const WeekdayNames &names, RenderOptions options);
    ~MonthPagePool();
    MonthPagePool(const MonthPagePool &) = delete;
    MonthPagePool &operator=(const MonthPagePool &) = delete;

    // The outcome of the month at this index (its page's name, or why it was
    // not written), once its page is done.
    Result<QString> take(std::size_t index);

private:
    void work();

    const std::filesystem::path &m_setFolder;
    const settings::FormatSettings &m_settings;
    const std::vector<SetMonth> m_months;
    const WeekdayNames &m_names;
    const RenderOptions m_options;
    std::vector<std::optional<Result<QString>>> m_pages;
    std::atomic<std::size_t> m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
};

}  // namespace vorendel::output
