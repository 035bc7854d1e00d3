/*
 * Makes the index page and the Atom feed of a set folder. writeSitePages loads the site settings
 * and the month list, then builds each page whole in memory and writes it only if its bytes
 * changed. The index puts a header, a block for each month with entries and a footer through the
 * index placeholders; the feed takes the newest entries through the loop expansion of titles and
 * bodies. Failures come back as values and end in the page's own result, so a failed index does
 * not stop the feed. renderIndexPageTo builds the same index for settings and a target the caller
 * gives.
 */
#include "SitePages.h"

#include "MonthEntries.h"
#include "MonthPageRenderer.h"
#include "Placeholders.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <new>
#include <string>

namespace vorendel::output {
namespace fs = std::filesystem;

namespace {

// The values of the index placeholders "%I" + letter; a null value is no
// placeholder in that part and stays as it stands.
struct IndexValues {
    // The strings are borrowed, not copied: each one set must outlive every expansion that uses
    // this table.
    std::array<const QString *, 26> byLetter{};
    // The letter must be 'A' to 'Z'. It is not checked here, and any other would index outside the
    // array.
    void set(char letter, const QString &value) { byLetter[static_cast<size_t>(letter - 'A')] = &value; }
    const QString *of(QChar letter) const
    {
        // The letter comes from a template a person wrote, so it can be anything: "%Ia" or "%I%"
        // gives null rather than an index outside the array.
        return letter >= QLatin1Char('A') && letter <= QLatin1Char('Z')
                   ? byLetter[static_cast<size_t>(letter.unicode() - 'A')]
                   : nullptr;
    }
};

// Appends the part, its placeholders replaced in one pass, to `page`, as
// long as the page stays within MaxPageLength.
bool appendExpanded(QString &page, const QString &part, const IndexValues &values)
{
    // Where the text not yet copied starts. With year 2004, "a%IYb" finds the mark at 1, copies
    // "a", adds "2004" and sets this to 4, leaving "b" for the last append.
    qsizetype from = 0;
    for (qsizetype at = part.indexOf(QLatin1String("%I")); at >= 0; at = part.indexOf(QLatin1String("%I"), at)) {
        const QString *value = at + 2 < part.size() ? values.of(part.at(at + 2)) : nullptr;
        if (!value) {
            // Steps over "%I" alone, because the character after it may start a real placeholder:
            // in "%I%IT" the search goes on at 2 and finds "%IT". `from` stays put, so the skipped
            // text is copied with the next piece.
            at += 2;
            continue;
        }
        // Checked before appending, so the page never grows past the limit; exactly MaxPageLength
        // still fits. On false the page keeps what was added so far, and the caller has to discard
        // it.
        if (page.size() + (at - from) + value->size() > MaxPageLength)
            return false;
        // The value goes straight to the page and is not searched again, so a title that holds
        // "%IA" shows those characters as they are.
        page.append(QStringView(part).sliced(from, at - from)).append(*value);
        at += 3;
        from = at;
    }
    if (page.size() + (part.size() - from) > MaxPageLength)
        return false;
    page.append(QStringView(part).sliced(from));
    return true;
}

MonthFields monthFieldsOf(const SetMonth &month)
{
    // The last two fields stay empty: the blocks expanded with these values here hold only "%T" or
    // "%S".
    return {QString::number(month.Year), QString::number(month.Month), {}, {}};
}

// The day's fields as its loop block has them; a day the month does not
// have counts on into the next month for its weekday, as on the page.
DayFields dayFieldsOf(const SetMonth &month, int day, const diary::Entry &entry, QString bodyText,
                      const WeekdayNames &names)
{
    // Day 31 of April is 1 April plus 30 days, so it gets the weekday of 1 May. Building QDate
    // from day 31 directly would give an invalid date. The body is moved, so a long one is not
    // copied again.
    return {std::move(bodyText), entry.Title, QString::number(day),
            names.of(QDate(month.Year, month.Month, 1).addDays(day - 1))};
}

Result<MonthEntryFiles> entryFilesOf(const fs::path &setFolder, const SetMonth &month)
{
    // The first of the month only serves to name the month; it need not have an entry.
    return MonthEntryFiles::list(diary::monthFolderPath(setFolder, QDate(month.Year, month.Month, 1)));
}

Result<QString> titleOf(const MonthEntryFiles &files, const SetMonth &month, int day, const WeekdayNames &names)
{
    Result<diary::Entry> entry = files.read(day);
    if (!entry)
        return entry.failure();
    // The title is expanded as a loop block made of "%T" alone, the same call the feed uses, so
    // both show it alike. The body can be left empty since that block does not ask for it.
    std::optional<QString> title = expandLoop(QStringLiteral("%T"), dayFieldsOf(month, day, entry.value(), {}, names),
                                              monthFieldsOf(month), MaxPageLength);
    // An expansion past the limit is reported against the entry's own file, so the person learns
    // which day to shorten.
    if (!title)
        return fileFailure(Problem::EntryTooLarge, files.pathOf(day));
    return *title;
}

// "2004-04-03T00:00:00+09:00": the start of the day in local time.
QString startOfDayText(const SetMonth &month, int day)
{
    const QDateTime start(QDate(month.Year, month.Month, 1).addDays(day - 1), QTime(0, 0));
    const int offset = start.offsetFromUtc();
    // The sign is taken off before dividing and written separately, so hours and minutes are both
    // positive: 32400 seconds give 540 minutes and "+09:00", -12600 give 210 and "-03:30".
    const int minutes = std::abs(offset) / 60;
    return start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// XML 1.0 holds neither most control characters nor a lone surrogate (a
// byte that CP932 did not decode): they become U+FFFD. Line ends are LF.
QString xmlText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // The CR of a pair is dropped and its LF copied on the next turn, while a lone CR
            // becomes an LF: "a\r\nb\rc" gives "a\nb\nc".
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            result += QLatin1Char('\n');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A proper pair is copied whole and the index moved past its second half. Otherwise
            // that half would be met alone on the next turn and replaced by the branch below.
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate() || (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) ||
                   c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            result += QChar(0xFFFD);
        } else {
            result += c;
        }
    }
    return result;
}

QString entryLink(const settings::SiteSettings &site, const FeedEntry &entry)
{
    // The page name is joined to the address with no separator, so the address has to bring its
    // own final slash. The day is not padded: the third ends in "#d3".
    return site.url + monthPageNamesFor(entry.month.Year, entry.month.Month).pageName + QStringLiteral("#d") +
           QString::number(entry.Day);
}

void writeLink(QXmlStreamWriter &xml, const QString &rel, const QString &type, const QString &href)
{
    xml.writeEmptyElement(QStringLiteral("link"));
    xml.writeAttribute(QStringLiteral("rel"), rel);
    xml.writeAttribute(QStringLiteral("type"), type);
    // Only the address needs cleaning, as the callers pass fixed words for the other two. The
    // writer itself escapes characters such as '&'.
    xml.writeAttribute(QStringLiteral("href"), xmlText(href));
}

// Replaces the file only when its bytes differ.
SitePage writeIfChanged(const fs::path &path, const QString &name, const QByteArray &bytes)
{
    // A file that is absent or cannot be read counts as different, so the write is tried and its
    // outcome is what gets reported. Equal bytes leave the file untouched, its modification time
    // included.
    if (const Result<QByteArray> existing = text::readBytes(path); existing && existing.value() == bytes)
        return {name, SitePageState::Unchanged, Status::success()};
    if (Status written = text::writeBytes(path, bytes); !written)
        return {name, SitePageState::Failed, written};
    return {name, SitePageState::Written, Status::success()};
}

SitePage failedPage(const QString &name, const Failure &failure)
{
    return {name, SitePageState::Failed, failure};
}

Result<QByteArray> indexBytes(const fs::path &setFolder, const std::vector<SetMonth> &months,
                              const settings::FormatSettings &format, const settings::SiteSettings &site,
                              const WeekdayNames &names, const fs::path &pagePath)
{
    // pagePath only names the page in a failure; nothing is written here. A failure from reading
    // the entries is passed on unchanged, as it tells more than one about the page would.
    const Result<std::vector<IndexMonth>> indexMonths = indexMonthsOf(setFolder, months, names);
    if (!indexMonths)
        return indexMonths.failure();
    try {
        const std::optional<QString> page = expandIndex(site, indexMonths.value(), format.Reverse);
        if (!page)
            return fileFailure(Problem::IndexTooLarge, pagePath);
        return text::encode(*page);
    } catch (const std::bad_alloc &) {
        return fileFailure(Problem::OutOfMemory, pagePath);
    }
}

}  // namespace

std::optional<QString> expandIndex(const settings::SiteSettings &site, const std::vector<IndexMonth> &months,
                                   bool newestFirst)
{
    // Holds what is the same for the whole site. The header and the footer are expanded with this
    // table alone, so a month placeholder such as "%IY" stays as written there.
    IndexValues values;
    values.set('T', site.title);
    values.set('A', site.author);
    values.set('U', site.url);
    QString page;
    if (!appendExpanded(page, site.indexHeader, values))
        return std::nullopt;
    // A copy that keeps the site's values and gains the month's. Its month pointers refer to
    // locals of the loop body, so each turn sets them all again before use, and the table must not
    // be used after the loop.
    IndexValues monthValues = values;
    for (size_t step = 0; step < months.size(); ++step) {
        // Months are taken from the end when the newest comes first: of three, step 0 takes index
        // 2 and step 2 takes index 0. This relies on the list being ordered oldest first.
        const IndexMonth &month = months[newestFirst ? months.size() - 1 - step : step];
        const QString year = QString::number(month.month.Year);
        const QString monthNumber = QString::number(month.month.Month);
        const QString pageName = monthPageNamesFor(month.month.Year, month.month.Month).pageName;
        const QString count = QString::number(month.entries);
        monthValues.set('Y', year);
        monthValues.set('M', monthNumber);
        monthValues.set('P', pageName);
        monthValues.set('C', count);
        monthValues.set('F', month.firstTitle);
        monthValues.set('L', month.lastTitle);
        if (!appendExpanded(page, site.indexLoop, monthValues))
            return std::nullopt;
    }
    if (!appendExpanded(page, site.indexFooter, values))
        return std::nullopt;
    return page;
}

Result<std::vector<IndexMonth>> indexMonthsOf(const fs::path &setFolder, const std::vector<SetMonth> &months,
                                              const WeekdayNames &names)
{
    std::vector<IndexMonth> listed;
    listed.reserve(months.size());
    for (const SetMonth &month : months) {
        const Result<MonthEntryFiles> files = entryFilesOf(setFolder, month);
        // One month that cannot be listed, or one title that cannot be read, fails the whole list
        // instead of leaving a gap in the index.
        if (!files)
            return files.failure();
        const std::bitset<32> &days = files.value().days();
        // Besides leaving empty months out of the index, this guards the scans below: with no bit
        // set, they would run out of the bitset's range and test() would throw.
        if (days.none())
            continue;
        int first = 1;
        while (!days.test(static_cast<size_t>(first)))
            ++first;
        int last = 31;
        while (!days.test(static_cast<size_t>(last)))
            --last;
        Result<QString> firstTitle = titleOf(files.value(), month, first, names);
        if (!firstTitle)
            return firstTitle.failure();
        // With a single entry the title is copied rather than read from the file a second time.
        // The copy is made before firstTitle is moved from below.
        Result<QString> lastTitle = last == first ? firstTitle : titleOf(files.value(), month, last, names);
        if (!lastTitle)
            return lastTitle.failure();
        listed.push_back(
            {month, static_cast<int>(days.count()), std::move(firstTitle.value()), std::move(lastTitle.value())});
    }
    return listed;
}

Result<std::vector<FeedEntry>> newestEntriesOf(const fs::path &setFolder, const std::vector<SetMonth> &months,
                                               const settings::FormatSettings &format, const WeekdayNames &names,
                                               int count)
{
    std::vector<FeedEntry> entries;
    // Walks the months from last to first and the days from 31 down, so with months ordered oldest
    // first the entries come out newest first. Older months are not even listed once `count`
    // entries are found.
    for (auto month = months.rbegin(); month != months.rend() && static_cast<int>(entries.size()) < count; ++month) {
        const Result<MonthEntryFiles> files = entryFilesOf(setFolder, *month);
        if (!files)
            return files.failure();
        for (int day = 31; day >= 1 && static_cast<int>(entries.size()) < count; --day) {
            if (!files.value().days().test(static_cast<size_t>(day)))
                continue;
            const fs::path path = files.value().pathOf(day);
            Result<diary::Entry> entry = files.value().read(day);
            if (!entry)
                return entry.failure();
            // The body is prepared under the same ReturnToBR setting that later decides the feed's
            // content type, so text and type agree.
            std::optional<QString> bodyText = pageBodyText(entry.value().Body, format.ReturnToBR, MaxPageLength);
            if (!bodyText)
                return fileFailure(Problem::EntryTooLarge, path);
            const DayFields fields = dayFieldsOf(*month, day, entry.value(), std::move(*bodyText), names);
            // Title and content are two expansions of the same fields, each with a limit of its
            // own; either one going over fails the whole list with this entry's path.
            std::optional<QString> title = expandLoop(QStringLiteral("%T"), fields, monthFieldsOf(*month), MaxPageLength);
            std::optional<QString> content =
                expandLoop(QStringLiteral("%S"), fields, monthFieldsOf(*month), MaxPageLength);
            if (!title || !content)
                return fileFailure(Problem::EntryTooLarge, path);
            entries.push_back({*month, day, std::move(*title), std::move(*content)});
        }
    }
    return entries;
}

QByteArray feedBytes(const settings::SiteSettings &site, const QString &setName,
                     const std::vector<FeedEntry> &entries, bool html)
{
    // The names fall back in a chain: no title gives the set's name, and no author gives whatever
    // title was chosen.
    const QString feedTitle = site.title.isEmpty() ? setName : site.title;
    const QString author = site.author.isEmpty() ? feedTitle : site.author;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Called before the start element, so the writer declares the namespace on "feed", and the
    // elements inside inherit it.
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2005/Atom"));
    xml.writeStartElement(QStringLiteral("feed"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("ja"));
    xml.writeTextElement(QStringLiteral("title"), xmlText(feedTitle));
    writeLink(xml, QStringLiteral("alternate"), QStringLiteral("text/html"), site.url);
    writeLink(xml, QStringLiteral("self"), QStringLiteral("application/atom+xml"), site.url + FeedName);
    xml.writeTextElement(QStringLiteral("id"), xmlText(site.url));
    // The first entry is the newest, so its day dates the whole feed. The caller must pass the
    // entries newest first; with none the element is left out.
    if (!entries.empty())
        xml.writeTextElement(QStringLiteral("updated"), startOfDayText(entries.front().month, entries.front().Day));
    xml.writeStartElement(QStringLiteral("author"));
    xml.writeTextElement(QStringLiteral("name"), xmlText(author));
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("Vorendel"));
    for (const FeedEntry &entry : entries) {
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeTextElement(QStringLiteral("title"), xmlText(entry.title));
        writeLink(xml, QStringLiteral("alternate"), QStringLiteral("text/html"), entryLink(site, entry));
        // The link doubles as the entry's identity, so feed readers take an entry for a new one if
        // the site address or the page name changes.
        xml.writeTextElement(QStringLiteral("id"), xmlText(entryLink(site, entry)));
        xml.writeTextElement(QStringLiteral("updated"), startOfDayText(entry.month, entry.Day));
        xml.writeStartElement(QStringLiteral("content"));
        xml.writeAttribute(QStringLiteral("type"), html ? QStringLiteral("html") : QStringLiteral("text"));
        // The writer escapes '<' and '&', so "<BR>" is stored as "&lt;BR>" or fully escaped; with
        // type "html" a reader turns it back into markup, with "text" it shows the characters.
        xml.writeCharacters(xmlText(entry.content));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

RenderOptions pageOptionsOf(const fs::path &setFolder)
{
    std::error_code absent;
    if (!fs::exists(setFolder / settings::SiteSettingsFileName, absent))
        return {};
    const Result<settings::SiteSettings> site = settings::loadSiteSettings(setFolder);
    // Settings that exist but fail to load give the default options too, and the failure is not
    // passed on from here; writeSitePages reports it on both of its pages.
    return site ? RenderOptions{site.value().convertRuby} : RenderOptions{};
}

SitePages writeSitePages(const fs::path &setFolder, const settings::FormatSettings &format,
                         const WeekdayNames &names)
{
    const fs::path indexPath = setFolder / IndexPageName.toStdString();
    const fs::path feedPath = setFolder / FeedName.toStdString();
    // A set becomes a site when its サイト設定 are kept: before that its
    // folder and its uploads stay what they have always been.
    std::error_code absent;
    // With an error code given, exists() returns false instead of throwing, so a folder that
    // cannot be examined is treated like one without settings.
    if (!fs::exists(setFolder / settings::SiteSettingsFileName, absent))
        return {{IndexPageName, SitePageState::NotMade, Status::success()},
                {FeedName, SitePageState::NotMade, Status::success()}};
    const Result<settings::SiteSettings> site = settings::loadSiteSettings(setFolder);
    // Both pages depend on the settings and on the month list, so a failure in either is reported
    // on both and nothing is written.
    if (!site)
        return {failedPage(IndexPageName, site.failure()), failedPage(FeedName, site.failure())};
    const Result<std::vector<SetMonth>> months = monthsWithEntries(setFolder);
    if (!months)
        return {failedPage(IndexPageName, months.failure()), failedPage(FeedName, months.failure())};

    SitePages pages;
    const Result<QByteArray> index = indexBytes(setFolder, months.value(), format, site.value(), names, indexPath);
    // The index is finished before the feed starts, and its result, good or bad, is kept whatever
    // happens to the feed.
    pages.index = index ? writeIfChanged(indexPath, IndexPageName, index.value()) : failedPage(IndexPageName, index.failure());

    pages.feed = {FeedName, SitePageState::NotMade, Status::success()};
    // The feed's identity and all its links are built from the site address, so without one it
    // stays NotMade, which is not a failure.
    if (site.value().url.isEmpty())
        return pages;
    try {
        const Result<std::vector<FeedEntry>> entries =
            newestEntriesOf(setFolder, months.value(), format, names, FeedEntries);
        if (!entries)
            pages.feed = failedPage(FeedName, entries.failure());
        else if (!entries.value().empty())
            pages.feed = writeIfChanged(
                feedPath, FeedName,
                feedBytes(site.value(), QString::fromStdString(setFolder.filename().string()), entries.value(),
                          format.ReturnToBR));
    } catch (const std::bad_alloc &) {
        // Running out of memory costs only the feed: the index result is already in `pages` and is
        // still returned.
        pages.feed = failedPage(FeedName, fileFailure(Problem::OutOfMemory, feedPath));
    }
    return pages;
}

Status renderIndexPageTo(const fs::path &setFolder, const settings::FormatSettings &format,
                         const settings::SiteSettings &site, const WeekdayNames &names, const fs::path &pagePath)
{
    // The settings come from the caller, so neither the settings file nor its presence is looked
    // at.
    const Result<std::vector<SetMonth>> months = monthsWithEntries(setFolder);
    if (!months)
        return months.failure();
    const Result<QByteArray> index = indexBytes(setFolder, months.value(), format, site, names, pagePath);
    if (!index)
        return index.failure();
    // Writes without comparing first, unlike writeSitePages, so the target is written even when
    // its bytes would be the same.
    return text::writeBytes(pagePath, index.value());
}

}  // namespace vorendel::output
