/*
 * Follows the sockets, commands and replies of a transfer and queues the states they amount to.
 * beginRequest empties the queue and forgets what was reported; the event methods then add states,
 * and next takes them out, oldest first. m_emitted holds the states queued since beginRequest, so
 * that queueOnce can drop repeats and later events can tell how far the request has come. The open
 * connection and its socket are kept across requests.
 */
#include "upload/TransferStates.h"

#include <algorithm>

namespace vorendel::upload {

void TransferStates::beginRequest(bool isSend)
{
    m_isSend = isSend;
    m_quietReconnect = false;
    m_emitted.reset();
    m_queued.clear();
    if (!m_connectionOpen)
        queue(Resolving);
}

void TransferStates::socketOpened(int socket)
{
    if (m_connectionOpen)
        return;  // a data connection
    queueOnce(Resolving);
    // Each further address tried opens another socket, but Resolved and Connecting are queued for
    // the first one only.
    if (!emitted(Resolved)) {
        queue(Resolved);
        queue(Connecting);
    }
    m_connectingSockets.push_back(socket);
}

void TransferStates::socketClosed(int socket)
{
    if (!m_connectionOpen || socket != m_controlSocket) {
        std::erase(m_connectingSockets, socket);  // an address tried in vain, or a data connection
        return;
    }
    if (emitted(ReceivingResponse))
        queueOnce(ResponseReceived);
    queueOnce(Disconnecting);
    queue(Disconnected);
    m_connectionOpen = false;
    m_controlSocket = -1;
}

void TransferStates::replyArrived()
{
    if (!m_connectionOpen) {
        // The greeting: of the addresses tried, the one that answered stays.
        m_connectionOpen = true;
        // Addresses that failed are erased as their sockets close, and the newest one left is
        // taken: with 7 closed and 8 open, 8 becomes the control socket.
        m_controlSocket = m_connectingSockets.empty() ? -1 : m_connectingSockets.back();
        m_connectingSockets.clear();
        if (!m_quietReconnect)
            queue(Connected);
        m_quietReconnect = false;
        return;
    }
    // Replies to the login come before RequestSent and so do not count as the response.
    if (emitted(RequestSent))
        queueOnce(ReceivingResponse);
}

void TransferStates::commandSent(const QByteArray &commandWord)
{
    if (commandWord == "QUIT") {
        if (emitted(ReceivingResponse))
            reach(ResponseReceived);
        queueOnce(Disconnecting);
        return;
    }
    reach(SendingRequest);
    if (!m_isSend && commandWord == "CWD")
        reach(RequestSent);
}

void TransferStates::requestStarted()
{
    reach(SendingRequest);
}

void TransferStates::answerArrived()
{
    reach(RequestSent);
    queueOnce(ReceivingResponse);
}

void TransferStates::retryLogin()
{
    std::erase_if(m_queued, [](TransferState state) { return state == Disconnecting || state == Disconnected; });
    // With these bits cleared a later disconnection is reported, and requestEnded can still fill
    // in ResponseReceived. Resolving and Resolved stay set, which keeps the new connection quiet.
    m_emitted.reset(static_cast<std::size_t>(Disconnecting));
    m_emitted.reset(static_cast<std::size_t>(Disconnected));
    m_quietReconnect = true;
}

void TransferStates::fileSent()
{
    reach(RequestSent);
}

void TransferStates::requestEnded(bool succeeded)
{
    // Once disconnecting, the request's own states are over.
    if (!emitted(Disconnecting) && (succeeded || emitted(ReceivingResponse)))
        reach(ResponseReceived);
    queue(succeeded ? RequestCompleted : Error);
}

std::optional<TransferState> TransferStates::next()
{
    if (m_queued.empty())
        return std::nullopt;
    const TransferState state = m_queued.front();
    m_queued.pop_front();
    return state;
}

void TransferStates::queue(State state)
{
    if (m_muted)
        return;
    m_emitted.set(static_cast<std::size_t>(state));
    m_queued.push_back(state);
}

void TransferStates::queueOnce(State state)
{
    if (!emitted(state))
        queue(state);
}

// The request states 5 to 8 follow one another; reaching one reports those
// before it that the dialogue gave no occasion for (a CD that needs no CWD).
void TransferStates::reach(State state)
{
    // With only state 5 queued so far, reach(ResponseReceived) queues 6, 7 and 8.
    for (int step = static_cast<int>(SendingRequest); step <= static_cast<int>(state); ++step)
        queueOnce(static_cast<State>(step));
}

}  // namespace vorendel::upload
