/*
 * Turns typed request lines into transfer operations and runs them through a transfer control,
 * blocking until the end when asked.
 */
#include "support/RequestDriver.h"

#include <QEventLoop>
#include <QFileInfo>

namespace vorendel::tests {

RequestDriver::RequestDriver()
{
    connect(&m_control, &upload::TransferControl::stateChanged, this,
            [this](upload::TransferState state) { emit stateNumber(static_cast<int>(state)); });
}

Status RequestDriver::execute(const QString &url, const QString &request)
{
    return m_control.start({url, m_login.userName, m_login.password}, requestFromText(request));
}

void RequestDriver::waitForEnd()
{
    // A request already over would send no requestEnded, and the loop would never quit.
    if (!m_control.running())
        return;
    QEventLoop loop;
    connect(&m_control, &upload::TransferControl::requestEnded, &loop, &QEventLoop::quit);
    loop.exec();
}

upload::TransferOperation requestFromText(const QString &text)
{
    if (text.startsWith(QLatin1String("CD ")))
        return upload::ChangeDirectory{text.mid(3)};
    const QString rest = text.mid(5);
    // Tries blanks from the right, as names may hold them: in "/tmp/my page.html my page.html" the
    // last blank compares "page.html my" with "page.html", the next one finds "my page.html" on
    // both sides.
    for (qsizetype blank = rest.lastIndexOf(QLatin1Char(' ')); blank > 0;
         blank = rest.lastIndexOf(QLatin1Char(' '), blank - 1)) {
        const QString local = rest.left(blank);
        if (QFileInfo(local).fileName() == rest.mid(blank + 1))
            return upload::SendFile{local, rest.mid(blank + 1)};
    }
    // No split matched, so the last word is the remote name.
    const qsizetype last = rest.lastIndexOf(QLatin1Char(' '));
    return upload::SendFile{rest.left(last), rest.mid(last + 1)};
}

}  // namespace vorendel::tests
