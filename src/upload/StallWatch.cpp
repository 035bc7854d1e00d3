/*
 * Tells when a transfer has been quiet too long, by times the caller passes in. Until connected,
 * the connect limit counts from the start; afterwards the stall limit counts from the last sign of
 * life.
 */
#include "upload/StallWatch.h"

#include <algorithm>

namespace vorendel::upload {

void StallWatch::start(Clock::time_point now, std::chrono::seconds connect, std::chrono::seconds stall,
                       bool connected)
{
    m_connect = connect;
    m_stall = stall;
    m_start = now;
    m_lastSign = now;
    m_connected = connected;
}

void StallWatch::connectionMade(Clock::time_point at)
{
    if (m_connected)
        return;
    m_connected = true;
    // A report that comes late with an earlier time must not move the last sign back.
    m_lastSign = std::max(m_lastSign, at);
}

void StallWatch::activity(Clock::time_point at)
{
    m_connected = true;
    m_lastSign = std::max(m_lastSign, at);
}

StallWatch::Clock::time_point StallWatch::deadline() const
{
    return m_connected ? m_lastSign + m_stall : m_start + m_connect;
}

std::optional<StallWatch::Limit> StallWatch::exceeded(Clock::time_point now) const
{
    if (now < deadline())
        return std::nullopt;
    return running();
}

StallWatch::Clock::time_point StallWatch::nextCheck(Clock::time_point now) const
{
    // A connection made meanwhile can bring the deadline forward: with limits of 60 s and 10 s,
    // one made at 5 s moves it from 60 s to 15 s.
    return m_connected ? deadline() : std::min(deadline(), now + m_stall);
}

StallWatch::Clock::duration StallWatch::silence(Clock::time_point now) const
{
    return now - (m_connected ? m_lastSign : m_start);
}

}  // namespace vorendel::upload
