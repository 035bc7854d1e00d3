/*
 * Plays back queued replies in place of a real transfer. start() records the request, takes the
 * next reply and returns its start status; the states then follow from the event loop, ending with
 * requestEnded. While a request runs, another start() is refused and uses up no reply.
 */
#include "support/ScriptedFtpClient.h"

#include <QTimer>

namespace vorendel::tests {

const ScriptedFtpClient::States ScriptedFtpClient::NewConnectionCd{1, 2, 3, 4, 5, 6, 7, 8, 12};
const ScriptedFtpClient::States ScriptedFtpClient::SendOnOpenConnection{5, 6, 7, 8, 9, 10, 12};
const ScriptedFtpClient::States ScriptedFtpClient::RefusedCd{1, 2, 3, 4, 5, 6, 7, 8, 11};
const ScriptedFtpClient::States ScriptedFtpClient::RefusedSend{5, 9, 10, 11};
const ScriptedFtpClient::States ScriptedFtpClient::WrongPassword{1, 2, 3, 4, 5, 9, 10, 11};
const ScriptedFtpClient::States ScriptedFtpClient::NobodyListening{1, 2, 3, 11};

ScriptedFtpClient::Reply ScriptedFtpClient::completes(States states)
{
    return {Status::success(), std::move(states), Status::success()};
}

ScriptedFtpClient::Reply ScriptedFtpClient::endsInError(States states, Failure failure)
{
    return {Status::success(), std::move(states), std::move(failure)};
}

// start() returns the failure before anything is scheduled, so neither states nor requestEnded
// follow.
ScriptedFtpClient::Reply ScriptedFtpClient::cannotStart(Failure failure)
{
    return {std::move(failure), {}, Status::success()};
}

Status ScriptedFtpClient::start(const upload::ServerLogin &server, const upload::TransferOperation &operation)
{
    // Recorded before any check, so refused requests appear in the list too.
    m_requests.push_back({server, operation});
    // As the real control: one request at a time, whatever the script says.
    if (m_running)
        return transferFailure(upload::RequestStillRunning, QStringLiteral("The previous request is still running"));
    // With nothing queued, a folder change plays a new connection and a send plays an open one,
    // both succeeding.
    if (m_replies.empty())
        m_replies.push_back(completes(std::holds_alternative<upload::ChangeDirectory>(operation) ? NewConnectionCd
                                                                                                 : SendOnOpenConnection));
    const Reply reply = m_replies.front();
    m_replies.pop_front();
    if (!reply.start)
        return reply.start;
    m_lastOutcome = Status::success();
    m_running = true;
    // Deferred so that the caller has the result of start() before the first state arrives.
    QTimer::singleShot(0, this, [this, reply] { emitStates(reply); });
    return Status::success();
}

void ScriptedFtpClient::emitStates(const Reply &reply)
{
    for (std::size_t index = 0; index < reply.states.size(); ++index) {
        // The request has ended by the time its last state arrives.
        if (index + 1 == reply.states.size()) {
            // With RefusedSend, 5, 9 and 10 arrive while the request runs; the outcome is set
            // before 11 goes out, so a handler of 11 can already read it.
            m_running = false;
            m_lastOutcome = reply.outcome;
        }
        emit stateChanged(static_cast<upload::TransferState>(reply.states[index]));
    }
    // Needed for a reply without states, where the loop sets nothing.
    m_running = false;
    m_lastOutcome = reply.outcome;
    emit requestEnded();
}

// GoogleTest calls this to print a request in failure messages; the user name and password are
// left out.
void PrintTo(const ScriptedFtpClient::Request &request, std::ostream *out)
{
    *out << request.server.url.toStdString() << ' ';
    if (const auto *change = std::get_if<upload::ChangeDirectory>(&request.operation))
        *out << "change to \"" << change->directory.toStdString() << '"';
    else if (const auto *send = std::get_if<upload::SendFile>(&request.operation))
        *out << "send \"" << send->localPath.toStdString() << "\" as \"" << send->remoteName.toStdString() << '"';
}

}  // namespace vorendel::tests
