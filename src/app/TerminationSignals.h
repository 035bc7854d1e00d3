#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace vorendel::app {

// SIGTERM, SIGHUP and SIGINT (the desktop logging out, the terminal closed,
// Ctrl+C in it) as a Qt signal on the window thread. The handler only
// writes one byte into a pipe, which is all a signal handler may safely do;
// the event loop reads the pipe and emits received(). One instance at a
// time; when it goes, the signals get back the handling they had before.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe could not be made: the signals then end the
    // program as they would without us.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void received();

private:
    void drainPipe();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] {};
};

}  // namespace vorendel::app
