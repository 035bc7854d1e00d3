#pragma once

#include "base/Result.h"
#include "upload/TransferFailureCodes.h"
#include "upload/TransferOperation.h"
#include "upload/UploadJob.h"
#include "upload/TransferState.h"

#include <QObject>
#include <QString>

namespace vorendel::upload {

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
    // Before requestEnded of a page that landed with the server's mode for
    // new files instead of the mode of the page it replaced: the server
    // would neither tell that mode nor let it be set.
    void pageModeNotKept();
};

}  // namespace vorendel::upload
