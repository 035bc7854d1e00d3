#pragma once

#include "base/Result.h"
#include "upload/TransferState.h"
#include "upload/UploadJob.h"

#include <QString>

namespace vorendel::upload {

class TrustQuestions;

// What an upload reports as it goes, in order, on the worker thread (see
// UploadSequence for when each comes).
class UploadEvents {
public:
    virtual ~UploadEvents() = default;
    virtual void pageStarting(int number, int total, const QString &fileName) = 0;
    virtual void requestStarting(TransferRequest request) = 0;
    virtual void stateChanged(TransferState state, const Status &outcome) = 0;
    virtual void failed(const Failure &failure) = 0;
    virtual void pageModeNotKept() = 0;
    virtual void pageFinished(const QString &fileName, const Status &outcome) = 0;
    virtual void finished(const UploadOutcome &outcome) = 0;
};

// The upload's side of the worker thread: runs one job at a time from that
// thread's event loop, reporting to events, which must outlive the job.
// The line between the program and its transfer module: plain C++, no Qt
// meta-objects, so each side keeps its own.
class UploadWorker {
public:
    virtual ~UploadWorker() = default;
    virtual void start(const UploadJob &job, UploadEvents &events) = 0;
};

// The one function of the transfer module (libvorendel-transfer.so): a
// worker over a transfer control that trusts what the person trusted for
// one set (pinsFile, a path in the file system's encoding) and asks
// questions (which may be null: nothing untrusted is accepted then).
using NewUploadWorker = UploadWorker *(*)(TrustQuestions *questions, const char *pinsFile);
inline constexpr const char *NewUploadWorkerSymbol = "vorendel_new_upload_worker";

}  // namespace vorendel::upload
