#pragma once

#include "upload/TransferState.h"
#include "base/Result.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vorendel::upload {

// Writes an upload's progress into the status text as the sequence reports
// it: the page's progress line, the line before each request, one line per
// state change (inetFTP_StateChanged) and the "!!!" line of each failure.
class StatusReport final {
public:
    using Append = std::function<void(const QString &line)>;
    explicit StatusReport(Append append) : m_append(std::move(append)) {}

    // Follows the signals of an UploadSequence or of the Uploader that relays them.
    template <typename Source>
    void follow(Source &source, QObject &context)
    {
        QObject::connect(&source, &Source::pageStarting, &context,
                         [this](int number, int total, const QString &fileName) { pageStarting(number, total, fileName); });
        QObject::connect(&source, &Source::requestStarting, &context,
                         [this](TransferRequest request) { requestStarting(request); });
        QObject::connect(&source, &Source::stateChanged, &context,
                         [this](TransferState state, const Status &outcome) { inetFTP_StateChanged(state, outcome); });
        QObject::connect(&source, &Source::failed, &context, [this](const Failure &failure) { failed(failure); });
        QObject::connect(&source, &Source::pageModeNotKept, &context, [this] { pageModeNotKept(); });
    }

    void pageStarting(int number, int total, const QString &fileName);
    void requestStarting(TransferRequest request);
    // State 11 carries the request's failure, so the person learns what went wrong.
    void inetFTP_StateChanged(TransferState state, const Status &outcome);
    void failed(const Failure &failure);
    // Once a run: a page landed without the mode of the page it replaced.
    void pageModeNotKept();

private:
    Append m_append;
};

}  // namespace vorendel::upload
