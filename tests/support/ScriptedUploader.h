#pragma once

#include "support/ScriptedFtpClient.h"
#include "upload/SequenceWorker.h"
#include "upload/TransferControl.h"
#include "upload/Uploader.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

namespace vorendel::tests {

// Workers as the transfer module makes them, over the clients makeClient
// makes on the worker thread, built into the test instead of loaded.
inline upload::Uploader::WorkerFactory workersOver(
    std::function<std::unique_ptr<upload::FtpClient>(upload::TrustQuestions *questions)> makeClient)
{
    return [makeClient](upload::TrustQuestions *questions) -> Result<std::unique_ptr<upload::UploadWorker>> {
        return std::unique_ptr<upload::UploadWorker>(std::make_unique<upload::SequenceWorker>(makeClient(questions)));
    };
}

// Transfer controls that trust what the person trusted (pinsFile) and ask
// the uploader's questions, as those of the transfer module do.
inline upload::Uploader::WorkerFactory trustingTransferControls(const std::filesystem::path &pinsFile)
{
    return workersOver([pinsFile](upload::TrustQuestions *questions) {
        auto control = std::make_unique<upload::TransferControl>();
        if (questions)
            control->setTrust(questions, pinsFile);
        return std::unique_ptr<upload::FtpClient>(std::move(control));
    });
}

// An uploader whose worker answers from a script (ScriptedFtpClient): the
// replies are those set before the first upload; the requests can be read
// once an upload has ended.
struct ScriptedUploader {
    ScriptedUploader()
        : uploader(workersOver([this](upload::TrustQuestions *) {
              auto made = std::make_unique<ScriptedFtpClient>();
              made->script(replies);
              client = made.get();
              return std::unique_ptr<upload::FtpClient>(std::move(made));
          }))
    {
    }

    std::vector<upload::TransferOperation> operations() const
    {
        std::vector<upload::TransferOperation> sent;
        if (client)
            for (const ScriptedFtpClient::Request &request : client->requests())
                sent.push_back(request.operation);
        return sent;
    }
    std::vector<ScriptedFtpClient::Request> requests() const
    {
        return client ? client->requests() : std::vector<ScriptedFtpClient::Request>{};
    }

    std::vector<ScriptedFtpClient::Reply> replies;
    ScriptedFtpClient *client = nullptr;  // lives on the worker thread
    upload::Uploader uploader;
};

// Real transfer controls without questions to ask (a certificate or host
// key that does not verify is refused).
inline upload::Uploader::WorkerFactory transferControls()
{
    return workersOver([](upload::TrustQuestions *) { return std::make_unique<upload::TransferControl>(); });
}

// Waits until the upload under way has ended (at once when none runs).
inline bool waitForUploadEnd(upload::Uploader &uploader, int timeoutMs = 60000)
{
    if (!uploader.busy())
        return true;
    QEventLoop loop;
    QObject::connect(&uploader, &upload::Uploader::finished, &loop, [&loop] { loop.exit(0); });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

}  // namespace vorendel::tests
