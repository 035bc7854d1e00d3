#include "LoopTemplate.h"

#include <array>
#include <optional>

namespace vorendel::output {
namespace {

// The stand-in of each field: a private-use character, which holds no '%'
// and no letter a placeholder could be made of.
constexpr char16_t FirstStandIn = u'\uE000';

QString standIn(int field)
{
    return QString(QChar(static_cast<char16_t>(FirstStandIn + field)));
}

bool isStandIn(QChar character, int fields)
{
    return character.unicode() >= FirstStandIn && character.unicode() < FirstStandIn + fields;
}

bool holdsPercent(const QString &text)
{
    return text.contains(QLatin1Char('%'));
}

}  // namespace

LoopTemplate::LoopTemplate(const QString &loop) : m_loop(loop)
{
    for (const QChar character : loop)
        if (isStandIn(character, Fields))
            return;  // the template's own text would be taken for a field
    const DayFields day{standIn(Body), standIn(Title), standIn(Day), standIn(Weekday), standIn(EraName),
                        standIn(EraYear)};
    const MonthFields month{standIn(Year), standIn(Month), {}, {}};
    const std::optional<QString> expanded = expandLoop(loop, day, month, loop.size() * 2 + 16);
    if (!expanded)
        return;
    m_expanded = *expanded;
    qsizetype from = 0;
    for (qsizetype at = 0; at < m_expanded.size(); ++at) {
        if (!isStandIn(m_expanded[at], Fields))
            continue;
        // An empty value there, or one that begins with a letter, could join
        // the '%' into a placeholder of its own.
        if (at > 0 && m_expanded[at - 1] == QLatin1Char('%'))
            return;
        if (at > from)
            m_segments.push_back({QStringView(m_expanded).sliced(from, at - from)});
        m_segments.push_back({{}, m_expanded[at].unicode() - FirstStandIn});
        ++m_fieldCount;
        from = at + 1;
    }
    if (from < m_expanded.size())
        m_segments.push_back({QStringView(m_expanded).sliced(from)});
    m_direct = true;
}

bool LoopTemplate::appendTo(QString &page, const DayFields &day, const MonthFields &month, qsizetype limit) const
{
    const bool direct = m_direct && !holdsPercent(day.bodyText) && !day.Title.endsWith(QLatin1Char('%')) &&
                        !holdsPercent(day.Day) && !holdsPercent(day.weekday) && !holdsPercent(day.eraName) &&
                        !holdsPercent(day.eraYear) && !holdsPercent(month.Month) && !holdsPercent(month.Year);
    if (direct && appendDirectly(page, day, month, limit))
        return true;
    return appendExpandedLoop(page, m_loop, day, month, limit);
}

bool LoopTemplate::appendDirectly(QString &page, const DayFields &day, const MonthFields &month,
                                  qsizetype limit) const
{
    // The title's own placeholders, as the passes after "%T" expand them.
    const std::optional<QString> title =
        holdsPercent(day.Title) ? expandLoop(QStringLiteral("%T"), day, month, limit) : day.Title;
    if (!title)
        return false;
    const std::array<const QString *, Fields> values{&day.bodyText, &*title,  &day.Day,     &month.Month,
                                                     &month.Year,   &day.weekday, &day.eraName, &day.eraYear};
    qsizetype length = 0;
    for (const Segment &segment : m_segments)
        length += segment.field < 0 ? segment.text.size() : values[segment.field]->size();
    // Each placeholder replaced shortens the text by two characters at most,
    // so no pass made it longer than this; a block that may have passed the
    // limit on the way is left to expandLoop, which knows.
    const qsizetype longestOnTheWay = length + 2 * (m_fieldCount + day.Title.count(QLatin1Char('%')));
    if (longestOnTheWay > limit)
        return false;
    for (const Segment &segment : m_segments)
        page.append(segment.field < 0 ? segment.text : QStringView(*values[segment.field]));
    return true;
}

}  // namespace vorendel::output
