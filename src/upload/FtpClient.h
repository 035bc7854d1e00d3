#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>

namespace vorendel::upload {

// The codes of a transfer failure (Failure.code): libcurl's error code (3 a
// server address that cannot be used, 37 a local file that cannot be read,
// 7 no connection, 67 login refused, 9 directory refused, 28 time-out, ...)
// or one of these negative codes for failures of our own (libcurl's codes
// are all positive). Reasons never hold the password; the status lines turn
// the failure into what the person reads.
enum TransferFailureCode : int {
    UnknownOperation = -1,     // neither "CD " nor "SEND "
    RequestStillRunning = -2,  // Execute while a request runs
    HostKeyNotTrusted = -3,    // SSH: a host key known_hosts lacks, not accepted; the reason names the server
    HostKeyChanged = -4,       // SSH: another host key than known_hosts holds; the reason is the file's path
};

// What the upload needs of an FTP client: a server and credentials, one
// request at a time ("CD <dir>", "SEND <local path> <remote name>"), a wait
// for its end, and its progress as the state numbers 1 to 12 (StateChanged).
// TransferControl is the real one; tests use a scripted double.
class FtpClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setURL(const QString &url) = 0;
    virtual QString URL() const = 0;
    virtual void setUserName(const QString &name) = 0;
    virtual QString UserName() const = 0;
    virtual void setPassword(const QString &password) = 0;

    // Starts a request; the failure when it cannot start (no state is emitted then).
    virtual Status Execute(const QString &url, const QString &operation) = 0;
    virtual bool StillExecuting() const = 0;
    // Processes events until the request has ended, without spinning.
    virtual void waitWhileExecuting() = 0;
    // How the last request ended: its failure when it ended with state 11.
    virtual Status lastOutcome() const = 0;

signals:
    void StateChanged(int state);
};

}  // namespace vorendel::upload
