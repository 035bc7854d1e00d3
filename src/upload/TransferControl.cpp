#include "upload/TransferControl.h"

namespace vorendel::upload {

struct TransferControl::Session {
    QString url;
    QString userName;
    QString password;
    std::optional<TransferError> lastError;
};

TransferControl::TransferControl(QObject *parent) : QObject(parent), m_session(std::make_unique<Session>()) {}

TransferControl::~TransferControl() = default;

void TransferControl::setURL(const QString &url) { m_session->url = url; }
QString TransferControl::URL() const { return m_session->url; }
void TransferControl::setUserName(const QString &name) { m_session->userName = name; }
QString TransferControl::UserName() const { return m_session->userName; }
void TransferControl::setPassword(const QString &password) { m_session->password = password; }

std::optional<TransferError> TransferControl::Execute(const QString &, const QString &)
{
    return TransferError{UnknownOperation, QStringLiteral("not available yet")};
}

bool TransferControl::StillExecuting() const { return false; }
void TransferControl::waitWhileExecuting() {}
std::optional<TransferError> TransferControl::lastError() const { return m_session->lastError; }
void TransferControl::setTimeouts(std::chrono::seconds, std::chrono::seconds) {}

}  // namespace vorendel::upload
