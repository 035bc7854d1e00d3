#pragma once

#include "upload/FtpClient.h"
#include "upload/UploadSequence.h"
#include "upload/UploadWorker.h"

#include <functional>
#include <memory>

namespace vorendel::upload {

// The worker of the transfer module, and of the tests: the upload sequence
// over an FTP client of its own.
class SequenceWorker final : public UploadWorker {
public:
    explicit SequenceWorker(std::unique_ptr<FtpClient> client);
    ~SequenceWorker() override;

    void start(const UploadJob &job, UploadEvents &events) override;

private:
    std::unique_ptr<FtpClient> m_client;
    // The job under way, or the last one; replaced by the next.
    std::unique_ptr<UploadSequence> m_sequence;
};

}  // namespace vorendel::upload
