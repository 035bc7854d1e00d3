#include "LoopTemplate.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vorendel::output {
namespace {

// The stand-in of each field: a private-use character, which holds no '%'
// and no letter a placeholder could be made of.
constexpr char16_t FirstStandIn = u'\uE000';
constexpr int StandIns = 8;  // one a field

QString standIn(int field)
{
    return QString(QChar(static_cast<char16_t>(FirstStandIn + field)));
}

bool isStandIn(QChar character)
{
    return character.unicode() >= FirstStandIn && character.unicode() < FirstStandIn + StandIns;
}

bool holdsStandIn(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isStandIn);
}

// A field's value holds a few characters, a body thousands: a plain loop
// for the one, the vectorised search for the other.
bool holdsPercent(const QString &text)
{
    if (text.size() >= 32)
        return text.contains(QLatin1Char('%'));
    return std::find(text.begin(), text.end(), QLatin1Char('%')) != text.end();
}

}  // namespace

LoopTemplate::LoopTemplate(const QString &loop) : LoopTemplate(loop, standIn(Title)) {}

LoopTemplate::LoopTemplate(const QString &loop, const QString &title) : m_loop(loop), m_title(title)
{
    static_assert(Fields == StandIns);
    // Text of its own that holds a stand-in would be taken for a field.
    if (holdsStandIn(loop) || (title != standIn(Title) && holdsStandIn(title)))
        return;
    const DayFields day{standIn(Body), title, standIn(Day), standIn(Weekday), standIn(EraName), standIn(EraYear)};
    const MonthFields month{standIn(Year), standIn(Month), {}, {}};
    const std::optional<QString> expanded = expandLoop(loop, day, month, (loop.size() + title.size()) * 2 + 16);
    if (!expanded)
        return;
    m_expanded = *expanded;
    qsizetype from = 0;
    for (qsizetype at = 0; at < m_expanded.size(); ++at) {
        if (!isStandIn(m_expanded[at]))
            continue;
        // An empty value there, or one that begins with a letter, could join
        // the '%' into a placeholder of its own.
        if (at > 0 && m_expanded[at - 1] == QLatin1Char('%'))
            return;
        if (at > from)
            m_segments.push_back({QStringView(m_expanded).sliced(from, at - from)});
        m_segments.push_back({{}, m_expanded[at].unicode() - FirstStandIn});
        m_hasTitle = m_hasTitle || m_segments.back().field == Title;
        ++m_fieldCount;
        from = at + 1;
    }
    if (from < m_expanded.size())
        m_segments.push_back({QStringView(m_expanded).sliced(from)});
    m_direct = true;
}

bool LoopTemplate::appendTo(QString &page, const DayFields &day, const MonthFields &month, qsizetype limit)
{
    return appendTo(page, day, ShownBody::asItStands(day.bodyText), month, limit);
}

bool LoopTemplate::appendTo(QString &page, const DayFields &day, const ShownBody &body, const MonthFields &month,
                            qsizetype limit)
{
    const bool direct = m_direct && !body.holdsPercent() && !day.Title.endsWith(QLatin1Char('%')) &&
                        !holdsPercent(day.Day) && !holdsPercent(day.weekday) && !holdsPercent(day.eraName) &&
                        !holdsPercent(day.eraYear) && !holdsPercent(month.Month) && !holdsPercent(month.Year);
    if (direct && appendDirectly(page, day, body, month, limit))
        return true;
    DayFields shown = day;
    shown.bodyText = body.text();
    return appendExpandedLoop(page, m_loop, shown, month, limit);
}

std::optional<QString> LoopTemplate::expandedTitle(const DayFields &day, const MonthFields &month, qsizetype limit)
{
    if (!m_hasTitle || !holdsPercent(day.Title))
        return day.Title;
    if (!m_titleTemplate || m_titleTemplate->m_title != day.Title)
        m_titleTemplate.reset(new LoopTemplate(QStringLiteral("%T"), day.Title));
    QString title;
    if (!m_titleTemplate->appendTo(title, day, month, limit))
        return std::nullopt;
    return title;
}

bool LoopTemplate::appendDirectly(QString &page, const DayFields &day, const ShownBody &body,
                                  const MonthFields &month, qsizetype limit)
{
    // The title's own placeholders, as the passes after "%T" expand them.
    const std::optional<QString> title = expandedTitle(day, month, limit);
    if (!title)
        return false;
    // The body's place is filled by the body as shown.
    const std::array<const QString *, Fields> values{nullptr,     &*title,      &day.Day,     &month.Month,
                                                     &month.Year, &day.weekday, &day.eraName, &day.eraYear};
    const auto sizeOf = [&](const Segment &segment) {
        if (segment.field < 0)
            return segment.text.size();
        return segment.field == Body ? body.size() : values[segment.field]->size();
    };
    qsizetype length = 0;
    for (const Segment &segment : m_segments)
        length += sizeOf(segment);
    // Each placeholder replaced shortens the text by two characters at most,
    // so no pass made it longer than this; a block that may have passed the
    // limit on the way is left to expandLoop, which knows.
    const qsizetype titleMarks = m_hasTitle ? day.Title.count(QLatin1Char('%')) : 0;
    const qsizetype longestOnTheWay = length + 2 * (m_fieldCount + titleMarks);
    if (longestOnTheWay > limit)
        return false;
    // A title's text starts empty: given its room at once, not grown piece by piece.
    if (page.capacity() - page.size() < length)
        page.reserve(std::max(page.size() + length, 2 * page.capacity()));
    for (const Segment &segment : m_segments) {
        if (segment.field == Body)
            body.appendTo(page);
        else
            page.append(segment.field < 0 ? segment.text : QStringView(*values[segment.field]));
    }
    return true;
}

}  // namespace vorendel::output
