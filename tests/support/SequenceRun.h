#pragma once

#include "upload/UploadSequence.h"
#include "upload/windows/StatusReport.h"

#include <QEventLoop>
#include <QTimer>

namespace vorendel::tests {

// One upload sequence run to its end on this thread, over the given client:
// the status text its report writes, as the status window would hold it
// after the first line was replaced, and how it ended.
struct SequenceRun {
    QString text;
    upload::UploadOutcome outcome;
    int finishedSignals = 0;
};

inline SequenceRun runSequence(upload::FtpClient &client, upload::UploadJob job)
{
    SequenceRun run;
    QObject context;
    upload::UploadSequence sequence(client, std::move(job));
    upload::StatusReport report([&](const QString &line) { run.text += line; });
    report.follow(sequence, context);
    QEventLoop loop;
    QObject::connect(&sequence, &upload::UploadSequence::finished, &context, [&](const upload::UploadOutcome &outcome) {
        run.outcome = outcome;
        ++run.finishedSignals;
        loop.quit();
    });
    QTimer::singleShot(0, &context, [&] { sequence.start(); });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(1); });  // a hang fails the test
    if (loop.exec() != 0)
        run.text += QStringLiteral("[the sequence never finished]");
    return run;
}

}  // namespace vorendel::tests
