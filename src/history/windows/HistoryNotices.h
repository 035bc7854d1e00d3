#pragma once

#include "base/Result.h"

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::history {

class SetHistory;

// What the person hears of the history while it works behind the window:
// a progress that stands beside the main window (never blocking it) while
// the first commit of a large set runs, and one box, once a run, the first
// time a version cannot be made. Later failures are kept quiet: the
// changes wait and are tried again at each save point.
class HistoryNotices final : public QObject {
    Q_OBJECT
public:
    HistoryNotices(SetHistory &history, ui::Prompts &prompts, QWidget &window);

private:
    void tellOnce(const Failure &failure);
    void showProgress(int done, int total);
    void endProgress();

    ui::Prompts &m_prompts;
    QWidget &m_window;
    bool m_told = false;
    QPointer<QProgressDialog> m_progress;
};

}  // namespace vorendel::history
