#pragma once

#include "upload/FtpClient.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <ostream>
#include <vector>

namespace vorendel::testing {

// An FTP client that answers every request from a script, the way the
// transfer control answers it: Execute either refuses at once (no state) or
// starts the request; the states follow while the caller waits, and when
// the last one (11 or 12) arrives, the request has ended and lastOutcome()
// tells how. It records every request and every setting it was given.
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
        Status start;    // what Execute returns; a failure emits no state
        States states;   // emitted while the caller waits
        Status outcome;  // lastOutcome() once the request has ended
    };
    static Reply completes(States states);
    static Reply endsInError(States states, Failure failure);
    static Reply cannotStart(Failure failure);

    struct Request {
        QString url;
        QString operation;
        bool operator==(const Request &) const = default;
    };

    explicit ScriptedFtpClient(QObject *parent = nullptr) : FtpClient(parent) {}

    // The replies to the next requests, in order. Past the script, a CD
    // completes on a new connection and any other request on the open one.
    void script(std::vector<Reply> replies) { m_replies.assign(replies.begin(), replies.end()); }

    // Every request Execute was given, refused ones included.
    const std::vector<Request> &requests() const { return m_requests; }
    // Every setting in the order given: "URL <url>", "UserName <name>", "Password <password>".
    const QStringList &settings() const { return m_settings; }

    void setURL(const QString &url) override;
    QString URL() const override { return m_url; }
    void setUserName(const QString &name) override;
    QString UserName() const override { return m_userName; }
    void setPassword(const QString &password) override;

    Status Execute(const QString &url, const QString &operation) override;
    bool StillExecuting() const override { return m_executing; }
    void waitWhileExecuting() override;
    Status lastOutcome() const override { return m_lastOutcome; }

private:
    static Reply defaultReply(const QString &operation);

    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
    QStringList m_settings;
    QString m_url;
    QString m_userName;
    bool m_executing = false;
    Reply m_running;
    Status m_lastOutcome;
};

// For test failures: how a request reads.
inline void PrintTo(const ScriptedFtpClient::Request &request, std::ostream *out)
{
    *out << request.url.toStdString() << " \"" << request.operation.toStdString() << '"';
}

}  // namespace vorendel::testing
