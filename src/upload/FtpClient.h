#pragma once

#include "base/Result.h"
#include "upload/TransferOperation.h"
#include "upload/TransferState.h"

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
    RequestStillRunning = -2,  // a request started while another runs
    HostKeyNotTrusted = -3,    // SSH: a host key known_hosts lacks, not accepted; the reason names the server
    HostKeyChanged = -4,       // SSH: another host key than known_hosts holds; the reason is the file's path
};

// The server of a transfer and who logs in there.
struct ServerLogin {
    QString url;
    QString userName;  // empty: anonymous
    QString password;  // kept only for the transfer; never logged, never put into a URL
};

// What the upload needs of an FTP client: one request at a time (a change of
// directory, then a page), run on the thread the client lives on, its
// progress reported as state changes and its end as requestEnded.
// TransferControl is the real one; tests use a scripted double.
class FtpClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a request; the failure when it cannot start (no state is
    // emitted then). Nothing is emitted before start has returned.
    virtual Status start(const ServerLogin &server, const TransferOperation &operation) = 0;
    virtual bool running() const = 0;
    // How the last request ended: its failure when it ended with Error.
    // Already set when Error or RequestCompleted is emitted.
    virtual Status lastOutcome() const = 0;

signals:
    void stateChanged(vorendel::upload::TransferState state);
    // Right after the request's last state (Error or RequestCompleted).
    void requestEnded();
};

}  // namespace vorendel::upload
