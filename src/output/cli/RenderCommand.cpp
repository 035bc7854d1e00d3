/*
 * Carries out a parsed command line and turns what happened into an exit status. runRenderCommand
 * answers mistakes, help and version first, checks what the chosen task needs, then hands over to
 * printVersions, printChangedPages or renderMonths. While rendering, failures go to a Reporter,
 * which remembers that there was one, so a bad month does not stop the others but still makes the
 * command fail. Names of pages go to standard output; errors, notes and progress go to standard
 * error, so the names can be piped.
 */
#include "RenderCommand.h"

#include "base/Version.h"
#include "history/Versions.h"
#include "history/windows/HistoryWords.h"
#include "output/EveryMonth.h"
#include "output/MonthPagePool.h"
#include "output/MonthPageRenderer.h"
#include "output/SitePages.h"
#include "output/SitePublication.h"
#include "output/windows/RenderReasons.h"
#include "settings/FormatSettings.h"
#include "text/CodePage.h"
#include "text/windows/FileReasons.h"
#include "text/windows/TerminalLanguage.h"
#include "upload/ChangedPages.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace vorendel::output::cli {
namespace fs = std::filesystem;

namespace {

// Below this many months the run is over before a progress line could be read.
constexpr size_t MonthsForProgress = 10;

QString pathText(const fs::path &path)
{
    // fromStdString reads the bytes as UTF-8, while writeLine encodes its text for the locale.
    return QString::fromStdString(path.string());
}

void writeLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// "rendering 120/600 201012" on standard error, rewritten in place; taken
// away before any other line is printed, so page names and errors stay clean.
class ProgressLine {
public:
    explicit ProgressLine(size_t total)
        : m_total(total), m_enabled(total >= MonthsForProgress && ::isatty(STDERR_FILENO))
    {
    }
    // Takes away the last progress line at the end of a run, so the shell's prompt does not land
    // behind it.
    ~ProgressLine() { clear(); }
    // A copy would have its own m_shown, and the two could disagree on whether a line stands on
    // the terminal.
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void show(size_t done, const QString &monthKey)
    {
        if (!m_enabled)
            return;
        const QByteArray line =
            QStringLiteral("\r\033[Krendering %1/%2 %3").arg(done).arg(m_total).arg(monthKey).toLocal8Bit();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
        m_shown = true;
    }

    void clear()
    {
        // Nothing is written unless a line is showing, so callers can clear before every message
        // at no cost.
        if (!m_shown)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_shown = false;
    }

private:
    size_t m_total;
    bool m_enabled;
    bool m_shown = false;
};

// The one way out for names, errors and notes during a run. Each clears the progress line first,
// also for standard output, since both streams may share the terminal.
class Reporter {
public:
    explicit Reporter(size_t total) : m_progress(total) {}

    void page(const QString &name)
    {
        m_progress.clear();
        writeLine(stdout, name);
        // Standard output is block buffered when piped. Flushing sends each name on as soon as its
        // page is done and keeps names in order with the errors on a shared terminal.
        std::fflush(stdout);
    }
    void error(const QString &text)
    {
        m_progress.clear();
        writeLine(stderr, QStringLiteral("vorendel-render: ") + text);
        // Only error sets this. A note tells the user something but leaves the exit status alone.
        m_failed = true;
    }
    void note(const QString &text)
    {
        m_progress.clear();
        writeLine(stderr, QStringLiteral("vorendel-render: ") + text);
    }
    void progress(size_t done, const QString &monthKey) { m_progress.show(done, monthKey); }
    bool failed() const { return m_failed; }

private:
    ProgressLine m_progress;
    bool m_failed = false;
};

// The six-digit folders of the set, oldest first; six digits that name no
// month of the calendar (200413) are left out and mentioned.
std::vector<YearMonth> monthFoldersOf(const fs::path &setFolder, Reporter &reporter)
{
    std::vector<YearMonth> months;
    std::error_code error;
    // The error_code forms do not throw. A failure on opening or on stepping ends the loop, and
    // the months found until then are kept.
    for (fs::directory_iterator it(setFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != 6 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Kept apart from error, which the loop condition tests: trouble with one entry skips that
        // entry and does not end the listing.
        std::error_code kindError;
        if (!it->is_directory(kindError))
            continue;
        if (const std::optional<YearMonth> month = parseMonthKey(name))
            months.push_back(*month);
        else
            reporter.note(QStringLiteral("folder %1 is not a month from 175301 to 999912; left out")
                              .arg(pathText(it->path())));
    }
    if (error)
        reporter.error(QStringLiteral("cannot list the set folder %1: %2")
                           .arg(pathText(setFolder), QString::fromLocal8Bit(error.message().c_str())));
    // A directory is listed in no particular order. The comparison goes by year and then month, so
    // 200312 comes before 200401.
    std::sort(months.begin(), months.end());
    return months;
}

// Keeps the order typed and any repeats. A bad month is reported as an error, which makes the
// command fail later, but does not keep the good ones from being returned.
std::vector<YearMonth> monthsFromArguments(const std::vector<std::string> &texts, Reporter &reporter)
{
    std::vector<YearMonth> months;
    for (const std::string &text : texts) {
        if (const std::optional<YearMonth> month = parseMonthKey(text))
            months.push_back(*month);
        else
            reporter.error(QStringLiteral("bad month \"%1\": give six digits YYYYMM, from 175301 to 999912")
                               .arg(QString::fromLocal8Bit(text.c_str())));
    }
    return months;
}

// QH.cfg, or the start values (empty templates, flags off) when the set has none.
Result<settings::FormatSettings> loadSettings(const fs::path &setFolder, Reporter &reporter)
{
    const fs::path path = setFolder / "QH.cfg";
    std::error_code error;
    if (!fs::exists(path, error)) {
        reporter.note(QStringLiteral("%1 does not exist: the pages get empty templates").arg(pathText(path)));
        return settings::FormatSettings{};
    }
    // A file that is there but cannot be read comes back as a failure, not as start values, so the
    // caller stops before pages are overwritten with empty templates.
    return settings::LoadFormatSettings(path);
}

// index.html and atom.xml, each named when it was written anew, or with
// its failure; the pages that now stand (written or unchanged) are added
// to `standing`.
void reportSitePages(const SitePages &pages, Reporter &reporter, std::vector<QString> *standing = nullptr)
{
    for (const SitePage &page : {pages.index, pages.feed}) {
        // failure() is read only in this state; in the others outcome holds none.
        if (page.state == SitePageState::Failed)
            reporter.error(QStringLiteral("%1 not written: %2").arg(page.pageName, sitePageFailureReason(page.outcome.failure())));
        if (page.state == SitePageState::Written && !standing)
            reporter.page(page.pageName);
        if ((page.state == SitePageState::Written || page.state == SitePageState::Unchanged) && standing)
            standing->push_back(page.pageName);
    }
}

// Renders every month, whatever failed before it; true when all were written.
// Pages and failures are reported in the order of the months, then the
// index and the feed when they are asked for too.
bool renderMonths(const fs::path &setFolder, const settings::FormatSettings &settings,
                  const std::vector<YearMonth> &months, bool withSitePages)
{
    const WeekdayNames names = pageWeekdayNames();
    Reporter reporter(months.size());
    std::vector<SetMonth> setMonths;
    for (const YearMonth &month : months)
        setMonths.push_back({month.Year, month.Month});
    // The pool gets the months in the same order as `months`, so take(i) below yields the page of
    // months[i].
    MonthPagePool pool(setFolder, settings, std::move(setMonths), names, pageOptionsOf(setFolder));
    for (size_t i = 0; i < months.size(); ++i) {
        const MonthPageNames pageNames = monthPageNamesFor(months[i].Year, months[i].Month);
        // Shown before the page is taken, so the line names the month still awaited: index 119 of
        // 600 reads 120/600.
        reporter.progress(i + 1, pageNames.MonthKey);
        Result<QString> page = pool.take(i);
        if (page)
            reporter.page(page.value());
        else
            reporter.error(QStringLiteral("%1 not written: %2").arg(pageNames.pageName, renderFailureReason(months[i].Year, months[i].Month, page.failure())));
    }
    // Done even when months have failed. A failure of the index or the feed makes the result false
    // like that of a month.
    if (withSitePages)
        reportSitePages(writeSitePages(setFolder, settings, names), reporter);
    return !reporter.failed();
}

// Every month with entries, oldest first, as the changed-months upload finds them.
std::vector<YearMonth> monthsWithEntriesOf(const fs::path &setFolder, Reporter &reporter)
{
    const Result<std::vector<SetMonth>> months = monthsWithEntries(setFolder);
    if (!months) {
        reporter.error(QStringLiteral("cannot list the set folder: %1").arg(text::failureReason(months.failure())));
        // The caller goes on with no months, but the error recorded above still makes the command
        // fail.
        return {};
    }
    std::vector<YearMonth> listed;
    for (const SetMonth &month : months.value())
        listed.push_back({month.Year, month.Month});
    return listed;
}

// Renders every month with entries, as the changed-months upload does, and
// prints the files that differ from the upload record in the order the
// upload sends them.
bool printChangedPages(const fs::path &setFolder, const settings::FormatSettings &settings)
{
    // A total of 0 is below MonthsForProgress, so no progress line appears here.
    Reporter reporter(0);
    const Result<std::vector<RenderedMonth>> months = renderEveryMonth(setFolder, settings, pageWeekdayNames());
    if (!months) {
        reporter.error(QStringLiteral("cannot list the set folder: %1").arg(text::failureReason(months.failure())));
        return false;
    }
    for (const RenderedMonth &month : months.value()) {
        // A failed month is reported and the work goes on; sitePublication leaves its page out of
        // the run.
        if (!month.outcome)
            reporter.error(QStringLiteral("%1 not written: %2").arg(month.pageName, renderFailureReason(month.Month.Year, month.Month.Month, month.outcome.failure())));
    }
    // Has to come before sitePublication, which looks for index.html and atom.xml on disk and
    // would otherwise judge them as the previous run left them.
    reportSitePages(writeSitePages(setFolder, settings, pageWeekdayNames()), reporter);
    const Result<upload::UploadRecord> record = upload::readUploadRecord(setFolder);
    if (!record) {
        reporter.error(QStringLiteral("cannot read the upload record: %1").arg(text::failureReason(record.failure())));
        return false;
    }
    // In the order the changed-months upload sends them: pictures, pages,
    // the index, the feed.
    const Result<SitePublication> run =
        sitePublication(setFolder, months.value(), [&](const std::vector<QString> &files) {
            // Called several times in one run, each time against the record read once above, so
            // all files are compared with the same state.
            return upload::changedPages(setFolder, files, record.value());
        });
    if (!run) {
        reporter.error(text::failureReason(run.failure()));
        return false;
    }
    for (const QString &file : run.value().files)
        reporter.page(file);
    return !reporter.failed();
}

// The versions of one day's entry, newest first, one a line:
// "2004-04-03 21:15:09 2004年4月3日の日記を変更", in local time.
int printVersions(const fs::path &setFolder, QDate day)
{
    // The entry's path within the set: the month has two digits and the day no leading zero, so 3
    // April 2004 gives 200404/3.qhs.
    const fs::path entry = fs::path(QStringLiteral("%1%2")
                                        .arg(day.year(), 4, 10, QLatin1Char('0'))
                                        .arg(day.month(), 2, 10, QLatin1Char('0'))
                                        .toStdString()) /
                           (std::to_string(day.day()) + ".qhs");
    const Result<std::vector<history::Version>> versions = history::versionsOf(setFolder, entry);
    if (!versions) {
        writeLine(stderr, QStringLiteral("vorendel-render: ") + history::historyFailureReason(versions.failure()));
        return ExitFailure;
    }
    // An empty list prints nothing and still counts as success.
    for (const history::Version &version : versions.value())
        writeLine(stdout, version.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + version.message);
    return ExitSuccess;
}

}  // namespace

// Runs one task and returns its exit status. It relies on parseRenderArguments having refused
// conflicting options, so the order of the tests below does not have to settle them.
int runRenderCommand(const RenderArguments &arguments)
{
    const bool japanese = text::terminalIsJapanese();
    if (!arguments.mistake.isEmpty()) {
        // This newline and the one writeLine adds leave an empty line between the message and the
        // usage.
        writeLine(stderr, QStringLiteral("vorendel-render: ") + arguments.mistake + QStringLiteral("\n"));
        writeLine(stderr, usageText(japanese));
        return ExitUsage;
    }
    if (arguments.help) {
        writeLine(stdout, usageText(japanese));
        return ExitSuccess;
    }
    if (arguments.version) {
        writeLine(stdout, QStringLiteral("vorendel-render %1").arg(QLatin1String(ProgramVersion)));
        return ExitSuccess;
    }

    Reporter setup(0);
    // Tested before any file of the set is read, so an unavailable code page ends the command with
    // one message.
    if (const Status codePage = text::available(); !codePage) {
        setup.error(text::failureReason(codePage.failure()));
        return ExitFailure;
    }
    std::error_code error;
    // With the error_code form a path that cannot be examined gives false, not an exception, and
    // gets the same message as a missing one.
    if (!fs::is_directory(arguments.SetFolder, error)) {
        setup.error(QStringLiteral("the set folder %1 does not exist or is not a folder")
                        .arg(pathText(arguments.SetFolder)));
        return ExitFailure;
    }
    // Comes before the templates are loaded, so the history can be listed even when QH.cfg cannot
    // be read.
    if (arguments.historyDay)
        return printVersions(arguments.SetFolder, *arguments.historyDay);
    const Result<settings::FormatSettings> settings = loadSettings(arguments.SetFolder, setup);
    if (!settings) {
        setup.error(QStringLiteral("cannot read the templates: %1").arg(text::failureReason(settings.failure())));
        return ExitFailure;
    }

    if (arguments.changed)
        return !setup.failed() && printChangedPages(arguments.SetFolder, settings.value()) ? ExitSuccess : ExitFailure;
    // --site takes the months that have entries, --all every month folder, and otherwise the
    // months are those typed.
    const std::vector<YearMonth> months = arguments.site  ? monthsWithEntriesOf(arguments.SetFolder, setup)
                                          : arguments.all ? monthFoldersOf(arguments.SetFolder, setup)
                                                          : monthsFromArguments(arguments.months, setup);
    // Rendering comes before setup is asked about failures, so good months are written even when
    // another was bad: "200404 200413" renders the first and then exits with failure.
    const bool rendered =
        renderMonths(arguments.SetFolder, settings.value(), months, arguments.site || arguments.all);
    // Two reporters are involved: setup holds the errors from choosing the months, `rendered`
    // those of renderMonths. Success needs both to be free of errors.
    return !setup.failed() && rendered ? ExitSuccess : ExitFailure;
}

}  // namespace vorendel::output::cli
