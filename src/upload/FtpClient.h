#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vorendel::upload {

// A failure as the caller reports it: "!!!" + description + "(" + number + ")".
// The number is libcurl's error code (3 a server address that cannot be
// used, 37 a local file that cannot be read, 7 no connection, 67 login
// refused, 9 directory refused, 28 time-out, ...) or one of the negative
// codes below for failures of our own. Descriptions never hold the password.
struct TransferError {
    int number = 0;
    QString description;
    bool operator==(const TransferError &) const = default;
};

// Own error numbers (libcurl's codes are all positive).
enum TransferErrorNumber : int {
    UnknownOperation = -1,     // neither "CD " nor "SEND "
    RequestStillRunning = -2,  // Execute while a request runs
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

    // Starts a request; the error when it cannot start (no state is emitted then).
    virtual std::optional<TransferError> Execute(const QString &url, const QString &operation) = 0;
    virtual bool StillExecuting() const = 0;
    // Processes events until the request has ended, without spinning.
    virtual void waitWhileExecuting() = 0;
    // Why the last request ended with state 11; nothing when it succeeded.
    virtual std::optional<TransferError> lastError() const = 0;

signals:
    void StateChanged(int state);
};

}  // namespace vorendel::upload
