#include "EntrySearch.h"

#include "EntryDays.h"
#include "EntryTags.h"
#include "base/UsableCores.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorendel::diary {
namespace fs = std::filesystem;

namespace {

// Characters that both NFKC and case folding leave as they are, and that
// never combine with the character before them: most of a Japanese diary.
// They skip the normalisation, which is by far the dearest step of a search.
bool keepsItsForm(char16_t c)
{
    return c < 0x80 || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC ||
           (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3001 || c == 0x3002 || (c >= 0x300C && c <= 0x300F);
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
        formLength += searchForm(text.mid(at, next - at)).size();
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

// Reading and folding the entries is the work; more threads than this
// mostly wait for the disk.
const unsigned MaxSearchThreads = 8;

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

// The search form of a character that its form keeps one character long
// and that never joins the character before it; 0 for any other.
// Full-width ASCII is its ASCII form under NFKC, and the full-width blank
// is a blank.
char16_t simpleForm(char16_t c)
{
    const auto lower = [](char16_t a) { return a >= u'A' && a <= u'Z' ? char16_t(a + (u'a' - u'A')) : a; };
    if (c < 0x80)
        return lower(c);
    if (keepsItsForm(c))
        return c;
    if (c >= 0xFF01 && c <= 0xFF5E)
        return lower(char16_t(c - 0xFEE0));
    if (c == 0x3000)
        return u' ';
    return 0;
}

// simpleForm of every UTF-16 unit, looked up rather than worked out for
// each character of every entry searched.
const char16_t *simpleForms()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> forms(0x10000);
        for (size_t c = 0; c < forms.size(); ++c)
            forms[c] = simpleForm(static_cast<char16_t>(c));
        return forms;
    }();
    return table.data();
}

// Only the stretches that hold a character whose form may change are
// normalised, each with the character before it, which a combining mark
// may join; every other character takes its simple form. The form has room
// for the text before it starts, and grows by appending: nothing is filled
// in only to be written over.
void appendSearchForm(QStringView text, std::u16string &form)
{
    const char16_t *const forms = simpleForms();
    const char16_t *const in = text.utf16();
    const size_t size = static_cast<size_t>(text.size());
    form.reserve(form.size() + size);
    for (size_t at = 0; at < size;) {
        const char16_t simple = forms[in[at]];
        if (simple && (at + 1 == size || forms[in[at + 1]])) {
            form.push_back(simple);
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < size && !forms[in[end]])
            ++end;
        const QString folded = text.sliced(static_cast<qsizetype>(at), static_cast<qsizetype>(end - at))
                                   .toString()
                                   .normalized(QString::NormalizationForm_KC)
                                   .toCaseFolded();
        form.append(reinterpret_cast<const char16_t *>(folded.utf16()), static_cast<size_t>(folded.size()));
        at = end;
    }
}

// An entry file's title and body in their search forms, in buffers that
// a thread keeps from one entry to the next. The decoding buffer only ever
// grows, and is never cleared: the decoder writes every unit it gives.
struct EntryForms {
    std::unique_ptr<char16_t[]> decoded;
    size_t decodedRoom = 0;
    std::u16string title;
    std::u16string body;

    void formOf(QByteArrayView bytes, std::u16string &form)
    {
        const size_t needed = std::max<size_t>(static_cast<size_t>(bytes.size()), 1);
        if (needed > decodedRoom) {
            decoded = std::make_unique_for_overwrite<char16_t[]>(needed);
            decodedRoom = needed;
        }
        const qsizetype length = text::decodeInto(bytes, decoded.get());
        form.clear();
        appendSearchForm(QStringView(decoded.get(), length), form);
    }

    // Whether every word (none a tag) stands in the title or the body.
    bool match(QByteArrayView fileBytes, const QStringList &words)
    {
        const EntryFileParts parts = entryFileParts(fileBytes);
        formOf(parts.title, title);
        formOf(parts.body, body);
        return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return QStringView(title).contains(word) || QStringView(body).contains(word);
        });
    }
};

}  // namespace

QString searchForm(const QString &text)
{
    std::u16string form;
    form.reserve(static_cast<size_t>(text.size()));
    appendSearchForm(text, form);
    return QString(reinterpret_cast<const QChar *>(form.data()), static_cast<qsizetype>(form.size()));
}

QStringList searchWords(const QString &typed)
{
    // NFKC makes the full-width blank a blank already.
    return searchForm(typed).simplified().split(QChar(u' '), Qt::SkipEmptyParts);
}

bool entryMatches(const Entry &entry, const QStringList &words)
{
    if (words.isEmpty())
        return false;
    const QString title = searchForm(entry.Title);
    const QString body = searchForm(entry.Body);
    // The body's tags are found only for a search that names one.
    std::optional<QStringList> tags;
    return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        if (!isTagWord(word))
            return title.contains(word) || body.contains(word);
        if (!tags)
            tags = entryTagsInSearchForm(entry.Body);
        return tags->contains(word);
    });
}

QString searchExcerpt(const QString &body, const QStringList &words)
{
    const QString form = searchForm(body);
    qsizetype first = -1;
    for (const QString &word : words)
        if (const qsizetype at = isTagWord(word) ? tagPosition(form, word) : form.indexOf(word);
            at >= 0 && (first < 0 || at < first))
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

std::vector<QDate> monthsNewestFirst(const fs::path &setFolder)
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

std::vector<SearchHit> searchMonth(const fs::path &setFolder, QDate month, const QStringList &words,
                                   const std::optional<ShownEntry> &shown, const std::atomic<bool> *cancelled)
{
    std::vector<int> days = entryDaysInMonth(setFolder, month.year(), month.month());
    const bool shownHere = shown && shown->date.year() == month.year() && shown->date.month() == month.month();
    if (shownHere && std::find(days.begin(), days.end(), shown->date.day()) == days.end())
        days.push_back(shown->date.day());
    std::sort(days.begin(), days.end(), std::greater<>());
    // Without a tag among the words, an entry file is matched in its search
    // form straight from its bytes; only a hit becomes an Entry.
    const bool withTag = std::any_of(words.cbegin(), words.cend(), isTagWord);
    thread_local EntryForms forms;
    std::vector<SearchHit> hits;
    for (int day : days) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        const QDate date(month.year(), month.month(), day);
        std::optional<Entry> entry;
        if (shownHere && shown->date == date) {
            if (entryMatches(shown->texts, words))
                entry = shown->texts;
        } else if (Result<QByteArray> bytes = text::readBytes(EntryPath(setFolder, date));
                   bytes && !bytes.value().isEmpty() && !words.isEmpty()) {
            if (withTag ? entryMatches(entryFromFileBytes(bytes.value()), words) : forms.match(bytes.value(), words))
                entry = entryFromFileBytes(bytes.value());
        }
        if (entry)
            hits.push_back({date, entry->Title, searchExcerpt(entry->Body, words)});
    }
    return hits;
}

bool searchSet(const fs::path &setFolder, const QStringList &words, const std::optional<ShownEntry> &shown,
               const std::atomic<bool> &cancelled, const std::function<void(std::vector<SearchHit>)> &found)
{
    if (words.isEmpty())
        return true;
    std::vector<QDate> months = monthsNewestFirst(setFolder);
    if (shown) {
        const QDate shownMonth(shown->date.year(), shown->date.month(), 1);
        if (std::find(months.begin(), months.end(), shownMonth) == months.end()) {
            months.push_back(shownMonth);
            std::sort(months.begin(), months.end(), std::greater<>());
        }
    }
    // Several threads take the months in turn, newest first; this one hands
    // each month's hits on in that order as soon as the month is done.
    std::vector<std::optional<std::vector<SearchHit>>> done(months.size());
    std::mutex lock;
    std::condition_variable monthDone;
    std::atomic<size_t> nextMonth = 0;
    const auto searchMonths = [&] {
        for (size_t index; (index = nextMonth++) < months.size() && !cancelled.load(std::memory_order_relaxed);) {
            std::vector<SearchHit> hits = searchMonth(setFolder, months[index], words, shown, &cancelled);
            const std::lock_guard<std::mutex> guard(lock);
            done[index] = std::move(hits);
            monthDone.notify_all();
        }
        const std::lock_guard<std::mutex> guard(lock);
        monthDone.notify_all();
    };
    const unsigned threadCount = std::min(usableCores(), MaxSearchThreads);
    std::vector<std::thread> threads;
    for (unsigned n = 0; n < threadCount; ++n)
        threads.emplace_back(searchMonths);
    for (size_t index = 0; index < months.size(); ++index) {
        std::vector<SearchHit> hits;
        {
            std::unique_lock<std::mutex> guard(lock);
            monthDone.wait(guard, [&] { return done[index].has_value() || cancelled.load(); });
            if (!done[index])
                break;
            hits = std::move(*done[index]);
        }
        if (!hits.empty() && !cancelled.load())
            found(std::move(hits));
    }
    for (std::thread &thread : threads)
        thread.join();
    return !cancelled.load();
}

QString searchHitDate(QDate date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

}  // namespace vorendel::diary
