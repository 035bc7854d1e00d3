#pragma once

#include "upload/TransferControl.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>

namespace vorendel::tests {

// Drives a transfer control on this thread one request at a time, as the
// tests and benchmarks of the control itself need: the login kept as they
// set it, a request written as it reads ("CD www", "SEND /path/p.html
// p.html"; the remote name is the trailing part equal to the local file's
// name), a wait for its end, and the states relayed as their numbers.
class RequestDriver final : public QObject {
    Q_OBJECT

public:
    RequestDriver();

    void setURL(const QString &url) { m_login.url = url; }
    QString URL() const { return m_login.url; }
    void setUserName(const QString &name) { m_login.userName = name; }
    void setPassword(const QString &password) { m_login.password = password; }
    void setTimeouts(std::chrono::seconds connect, std::chrono::seconds stall) { m_control.setTimeouts(connect, stall); }
    void setTrust(upload::TrustQuestions *questions, const std::filesystem::path &pinsFile)
    {
        m_control.setTrust(questions, pinsFile);
    }

    // Starts the request against url with the login set.
    Status execute(const QString &url, const QString &request);
    // Runs the event loop until the request has ended.
    void waitForEnd();
    bool running() const { return m_control.running(); }
    Status lastOutcome() const { return m_control.lastOutcome(); }

signals:
    void stateNumber(int state);

private:
    upload::TransferControl m_control;
    upload::ServerLogin m_login;
};

// "CD dir" or "SEND local remote" as the typed request.
upload::TransferOperation requestFromText(const QString &text);

}  // namespace vorendel::tests
