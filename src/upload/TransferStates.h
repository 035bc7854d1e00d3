#pragma once

#include "upload/TransferState.h"

#include <QByteArray>

#include <bitset>
#include <deque>
#include <optional>
#include <vector>

namespace vorendel::upload {

// Turns what libcurl reports of an FTP dialogue (sockets opened and closed,
// commands sent, replies received) into the transfer control's state
// numbers, queued in order until the control delivers them. SSH shows no
// dialogue: its connection is "greeted" when the server's host key arrives,
// its login starts once the key is accepted, and the server's answers are
// seen in the data and progress of the transfer.
class TransferStates {
public:
    using State = TransferState;
    using enum TransferState;

    void beginRequest(bool isSend);
    void socketOpened(int socket);
    void socketClosed(int socket);
    void replyArrived();
    void commandSent(const QByteArray &commandWord);
    void fileSent();
    void requestEnded(bool succeeded);

    // SSH: the login (or, on an open connection, the request) is under way.
    void requestStarted();
    // SSH: the server answered the request (a listing, the last bytes
    // acknowledged, a refusal).
    void answerArrived();
    // The login was refused and is tried once more on a new connection, with
    // other credentials, as part of the same request: the disconnection just
    // seen and the new connection's first states are not reported again.
    void retryLogin();
    // While muted nothing is queued; the connection is still followed (a
    // quiet clean-up after a failed transfer).
    void setMuted(bool muted) { m_muted = muted; }

    std::optional<TransferState> next();
    bool connectionOpen() const { return m_connectionOpen; }

private:
    void queue(State state);
    void queueOnce(State state);
    void reach(State state);
    bool emitted(State state) const { return m_emitted.test(static_cast<std::size_t>(state)); }

    // The connection outlives a request when the server keeps it.
    bool m_connectionOpen = false;
    int m_controlSocket = -1;
    std::vector<int> m_connectingSockets;

    bool m_quietReconnect = false;
    bool m_muted = false;
    bool m_isSend = false;
    std::bitset<13> m_emitted;
    std::deque<TransferState> m_queued;
};

}  // namespace vorendel::upload
