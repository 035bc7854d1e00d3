#include "support/ScriptedFtpClient.h"

#include <QCoreApplication>

namespace vorendel::testing {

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

ScriptedFtpClient::Reply ScriptedFtpClient::cannotStart(Failure failure)
{
    return {std::move(failure), {}, Status::success()};
}

void ScriptedFtpClient::setURL(const QString &url)
{
    m_url = url;
    m_settings.append(QStringLiteral("URL ") + url);
}

void ScriptedFtpClient::setUserName(const QString &name)
{
    m_userName = name;
    m_settings.append(QStringLiteral("UserName ") + name);
}

void ScriptedFtpClient::setPassword(const QString &password)
{
    m_settings.append(QStringLiteral("Password ") + password);
}

ScriptedFtpClient::Reply ScriptedFtpClient::defaultReply(const QString &operation)
{
    return completes(operation.startsWith(QLatin1String("CD ")) ? NewConnectionCd : SendOnOpenConnection);
}

Status ScriptedFtpClient::Execute(const QString &url, const QString &operation)
{
    m_requests.push_back({url, operation});
    // As the real control: one request at a time, whatever the script says.
    if (m_executing)
        return transferFailure(upload::RequestStillRunning, QStringLiteral("The previous request is still running"));
    if (m_replies.empty())
        m_replies.push_back(defaultReply(operation));
    m_running = m_replies.front();
    m_replies.pop_front();
    if (!m_running.start)
        return m_running.start;
    m_lastOutcome = Status::success();
    m_executing = true;
    return Status::success();
}

void ScriptedFtpClient::waitWhileExecuting()
{
    const States states = std::move(m_running.states);
    for (std::size_t index = 0; index < states.size(); ++index) {
        // The request has ended by the time its last state arrives.
        if (index + 1 == states.size()) {
            m_executing = false;
            m_lastOutcome = m_running.outcome;
        }
        emit StateChanged(states[index]);
        // Other events go on between states, as in the real wait.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    m_executing = false;
    m_lastOutcome = m_running.outcome;
}

}  // namespace vorendel::testing
