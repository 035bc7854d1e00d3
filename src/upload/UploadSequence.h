#pragma once

#include "upload/FtpClient.h"
#include "upload/UploadJob.h"

#include <QObject>
#include <QString>


namespace vorendel::upload {

// The upload sequence, driven by the client's events on the client's
// thread: for each page the change of directory, then the page. Nothing is
// tested between the two requests: a refused directory still lets the page
// follow (it lands in the login directory). What happens is reported as
// signals, in order, for the status window:
//  - pageStarting before each page of a run of several;
//  - requestStarting before each request;
//  - stateChanged for each state of the request, with its outcome when it
//    is Error;
//  - failed for a request that could not start and, in a run of several,
//    for a page that did not land;
//  - pageModeNotKept once a run, after the states of the first page that
//    landed without the mode of the page it replaced;
//  - pageFinished after each page, with how it ended (success: it landed);
//  - finished once, at the end.
// A one-page upload whose request cannot start ends there; a run of several
// goes on with the next page whose needs (UploadJob::needs) have landed.
class UploadSequence final : public QObject {
    Q_OBJECT

public:
    UploadSequence(FtpClient &client, UploadJob job, QObject *parent = nullptr);

    // Starts the first request; everything else follows from the client's events.
    void start();

signals:
    void pageStarting(int number, int total, const QString &fileName);
    void requestStarting(vorendel::upload::TransferRequest request);
    void stateChanged(vorendel::upload::TransferState state, const vorendel::Status &outcome);
    void failed(const vorendel::Failure &failure);
    void pageModeNotKept();
    void pageFinished(const QString &fileName, const vorendel::Status &outcome);
    void finished(const vorendel::upload::UploadOutcome &outcome);

private:
    void startPage();
    bool needsLanded(const QString &page) const;
    void startRequest(TransferRequest request);
    void requestEnded();
    // goOn: with the next page, or the upload ends here.
    void pageDone(const Status &outcome, bool goOn);
    void report(const Failure &failure);

    FtpClient &m_client;
    const UploadJob m_job;
    size_t m_page = 0;
    TransferRequest m_request = TransferRequest::ChangeDirectory;
    UploadOutcome m_outcome;
    bool m_modeNotKeptTold = false;
};

}  // namespace vorendel::upload
