// The entry of the transfer module, libvorendel-transfer.so: libcurl,
// OpenSSL and libssh2 with the two dozen libraries they bring are loaded
// with it at the first upload, not with the program, whose start they
// would slow by a fifth and grow by several MiB; most runs never upload.
#include "upload/SequenceWorker.h"
#include "upload/TransferControl.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT vorendel::upload::UploadWorker *vorendel_new_upload_worker(
    vorendel::upload::TrustQuestions *questions, const char *pinsFile)
{
    using namespace vorendel::upload;
    auto control = std::make_unique<TransferControl>();
    if (questions)
        control->setTrust(questions, pinsFile);
    return new SequenceWorker(std::move(control));
}

// The prototype, for the check that it matches the program's idea of it.
static_assert(std::is_same_v<decltype(&vorendel_new_upload_worker), vorendel::upload::NewUploadWorker>);
