#pragma once

#include <chrono>
#include <optional>

namespace vorendel::upload {

// How long a request may wait for its server. Until the TCP connection is
// made, the connect time-out counts from the request's start; once it is
// made, the stall time-out counts from the connection or from the last byte
// that went either way on the control or the data connection, whichever
// came later. Pure bookkeeping: the caller feeds it times and asks.
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Limit { Connect, Stall };

    // connected: the request runs on a connection that is already open.
    void start(Clock::time_point now, std::chrono::seconds connect, std::chrono::seconds stall, bool connected);
    void connectionMade(Clock::time_point at);
    // Bytes sent or received; a connection exists by then.
    void activity(Clock::time_point at);

    bool connected() const { return m_connected; }
    // The limit that has run out by now, if any.
    std::optional<Limit> exceeded(Clock::time_point now) const;
    // When to look again. While connecting, never later than one stall
    // time-out ahead: a connection made meanwhile starts its own count.
    Clock::time_point nextCheck(Clock::time_point now) const;
    std::chrono::seconds length(Limit limit) const { return limit == Limit::Connect ? m_connect : m_stall; }
    // The limit that counts now, and how long the server has been silent
    // under it.
    Limit running() const { return m_connected ? Limit::Stall : Limit::Connect; }
    Clock::duration silence(Clock::time_point now) const;

private:
    Clock::time_point deadline() const;

    std::chrono::seconds m_connect{30};
    std::chrono::seconds m_stall{30};
    Clock::time_point m_start;
    Clock::time_point m_lastSign;  // the connection or the latest byte
    bool m_connected = false;
};

}  // namespace vorendel::upload
