#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace vorendel::app {
namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end, for the handler; -1 while no instance is installed.
volatile sig_atomic_t wakeUpEnd = -1;

extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // The pipe does not block: with bytes still unread, one more changes nothing.
    if (::write(wakeUpEnd, &byte, 1) < 0) {
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    wakeUpEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drainPipe);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted file work goes on; the closing happens in the event loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < std::size(Handled); ++index)
        ::sigaction(Handled[index], &action, &m_previous[index]);
}

TerminationSignals::~TerminationSignals()
{
    if (!installed())
        return;
    for (std::size_t index = 0; index < std::size(Handled); ++index)
        ::sigaction(Handled[index], &m_previous[index], nullptr);
    delete m_notifier;
    const int writeEnd = wakeUpEnd;
    wakeUpEnd = -1;
    ::close(writeEnd);
    ::close(m_readEnd);
}

void TerminationSignals::drainPipe()
{
    char bytes[64];
    while (::read(m_readEnd, bytes, sizeof bytes) > 0) {
    }
    emit received();
}

}  // namespace vorendel::app
