#pragma once

#include "upload/FtpClient.h"

#include <QString>

#include <deque>
#include <ostream>
#include <vector>

namespace vorendel::tests {

// An FTP client that answers every request from a script, the way the
// transfer control answers it: start either refuses at once (no state) or
// starts the request; the states follow from the event loop, and when the
// last one (11 or 12) arrives, the request has ended and lastOutcome() tells
// how; requestEnded follows. It records every request it was given.
class ScriptedFtpClient final : public upload::FtpClient {
public:
    using States = std::vector<int>;
    // What the transfer control emits (see TransferControl.h).
    static const States NewConnectionCd;       // 1 2 3 4 5 6 7 8 12
    static const States SendOnOpenConnection;  // 5 6 7 8 9 10 12
    static const States RefusedCd;             // 1 2 3 4 5 6 7 8 11
    static const States RefusedSend;           // 5 9 10 11, a STOR refused after a CD
    static const States WrongPassword;         // 1 2 3 4 5 9 10 11
    static const States NobodyListening;       // 1 2 3 11

    // How one request goes.
    struct Reply {
        Status start;    // what start returns; a failure emits no state
        States states;   // emitted from the event loop
        Status outcome;  // lastOutcome() once the request has ended
    };
    static Reply completes(States states);
    static Reply endsInError(States states, Failure failure);
    static Reply cannotStart(Failure failure);

    struct Request {
        upload::ServerLogin server;
        upload::TransferOperation operation;
        bool operator==(const Request &other) const
        {
            return server.url == other.server.url && server.userName == other.server.userName &&
                   server.password == other.server.password && operation == other.operation;
        }
    };

    explicit ScriptedFtpClient(QObject *parent = nullptr) : FtpClient(parent) {}

    // The replies to the next requests, in order. Past the script, a change
    // of directory completes on a new connection and a page on the open one.
    void script(std::vector<Reply> replies) { m_replies.assign(replies.begin(), replies.end()); }

    // Every request start was given, refused ones included.
    const std::vector<Request> &requests() const { return m_requests; }

    Status start(const upload::ServerLogin &server, const upload::TransferOperation &operation) override;
    bool running() const override { return m_running; }
    Status lastOutcome() const override { return m_lastOutcome; }

private:
    void emitStates(const Reply &reply);

    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
    bool m_running = false;
    Status m_lastOutcome;
};

// For test failures: how a request reads.
void PrintTo(const ScriptedFtpClient::Request &request, std::ostream *out);

}  // namespace vorendel::tests
