#include "EntrySearch.h"

#include "EntryDays.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

// Characters that both NFKC and case folding leave as they are, and that
// never combine with the character before them: most of a Japanese diary.
// Text made only of them (and ASCII) skips the full normalisation, which
// is by far the dearest step of a search.
bool keepsItsForm(char16_t c)
{
    return c < 0x80 || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC ||
           (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3001 || c == 0x3002 || (c >= 0x300C && c <= 0x300F);
}

QString asciiFolded(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

// A character with what follows it and joins it under NFKC: combining
// marks, and the half-width voiced sound marks of half-width katakana.
bool joinsThePrevious(QStringView text, qsizetype at)
{
    const char32_t c = text.at(at).unicode();
    if (c == 0xFF9E || c == 0xFF9F)
        return true;
    const QChar::Category category = text.at(at).category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

qsizetype nextPiece(QStringView text, qsizetype at)
{
    at += (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) ? 2 : 1;
    while (at < text.size() && joinsThePrevious(text, at))
        ++at;
    return at;
}

// Where in text the character stands that its search form has at
// formPosition. The forms of most texts have their lengths, and then
// the positions are the same.
qsizetype originalPosition(const QString &text, const QString &form, qsizetype formPosition)
{
    if (form.size() == text.size())
        return formPosition;
    qsizetype formLength = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype next = nextPiece(text, at);
        formLength += SearchForm(text.mid(at, next - at)).size();
        if (formLength > formPosition)
            return at;
        at = next;
    }
    return text.size();
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Never cut a surrogate pair in two.
qsizetype pieceStart(const QString &text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

const qsizetype ExcerptBefore = 20;
const qsizetype ExcerptLength = 60;

std::optional<int> monthKeyOf(const std::string &name)
{
    if (name.size() != 6)
        return std::nullopt;
    int key = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), key);
    if (error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return key;
}

}  // namespace

QString SearchForm(const QString &text)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return keepsItsForm(c.unicode()); }))
        return asciiFolded(text);
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QStringList SearchWords(const QString &typed)
{
    // NFKC makes the full-width blank a blank already.
    return SearchForm(typed).simplified().split(QChar(u' '), Qt::SkipEmptyParts);
}

bool EntryMatches(const Entry &entry, const QStringList &words)
{
    if (words.isEmpty())
        return false;
    const QString title = SearchForm(entry.Title);
    const QString body = SearchForm(entry.Body);
    return std::all_of(words.cbegin(), words.cend(),
                       [&](const QString &word) { return title.contains(word) || body.contains(word); });
}

QString SearchExcerpt(const QString &body, const QStringList &words)
{
    const QString form = SearchForm(body);
    qsizetype first = -1;
    for (const QString &word : words)
        if (const qsizetype at = form.indexOf(word); at >= 0 && (first < 0 || at < first))
            first = at;
    const qsizetype match = first < 0 ? 0 : originalPosition(body, form, first);
    const qsizetype start = pieceStart(body, std::max<qsizetype>(0, match - ExcerptBefore));
    const qsizetype end = pieceStart(body, std::min(body.size(), start + ExcerptLength));
    QString excerpt = oneLine(body.mid(start, end - start));
    if (start > 0)
        excerpt.prepend(QChar(0x2026));
    if (end < body.size())
        excerpt.append(QChar(0x2026));
    return excerpt;
}

std::vector<QDate> MonthsNewestFirst(const fs::path &setFolder)
{
    std::vector<int> keys;
    std::error_code error;
    fs::directory_iterator listing(setFolder, error);
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        std::error_code typeError;
        if (!listing->is_directory(typeError))
            continue;
        if (const std::optional<int> key = monthKeyOf(listing->path().filename().string());
            key && QDate(*key / 100, *key % 100, 1).isValid())
            keys.push_back(*key);
    }
    std::sort(keys.begin(), keys.end(), std::greater<>());
    std::vector<QDate> months;
    for (int key : keys)
        months.emplace_back(key / 100, key % 100, 1);
    return months;
}

std::vector<SearchHit> SearchMonth(const fs::path &setFolder, QDate month, const QStringList &words,
                                   const std::optional<ShownEntry> &shown, const std::atomic<bool> *cancelled)
{
    std::vector<int> days = DaysWithEntries(setFolder, month.year(), month.month());
    const bool shownHere = shown && shown->date.year() == month.year() && shown->date.month() == month.month();
    if (shownHere && std::find(days.begin(), days.end(), shown->date.day()) == days.end())
        days.push_back(shown->date.day());
    std::sort(days.begin(), days.end(), std::greater<>());
    std::vector<SearchHit> hits;
    for (int day : days) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        const QDate date(month.year(), month.month(), day);
        std::optional<Entry> entry;
        if (shownHere && shown->date == date)
            entry = shown->texts;
        else if (Result<Entry> read = ReadEntryFile(EntryPath(setFolder, date)))
            entry = read.value();
        if (entry && EntryMatches(*entry, words))
            hits.push_back({date, entry->Title, SearchExcerpt(entry->Body, words)});
    }
    return hits;
}

bool SearchSet(const fs::path &setFolder, const QStringList &words, const std::optional<ShownEntry> &shown,
               const std::atomic<bool> &cancelled, const std::function<void(std::vector<SearchHit>)> &found)
{
    if (words.isEmpty())
        return true;
    std::vector<QDate> months = MonthsNewestFirst(setFolder);
    if (shown) {
        const QDate shownMonth(shown->date.year(), shown->date.month(), 1);
        if (std::find(months.begin(), months.end(), shownMonth) == months.end()) {
            months.push_back(shownMonth);
            std::sort(months.begin(), months.end(), std::greater<>());
        }
    }
    for (const QDate &month : months) {
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        std::vector<SearchHit> hits = SearchMonth(setFolder, month, words, shown, &cancelled);
        if (!hits.empty() && !cancelled.load(std::memory_order_relaxed))
            found(std::move(hits));
    }
    return !cancelled.load();
}

QString SearchHitDate(QDate date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

}  // namespace vorendel::diary
