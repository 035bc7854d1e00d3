#pragma once

#include <QString>

#include <memory>

namespace vorendel::upload {

class frmSendState;

// The one transfer status window of the run. It comes into being, hidden and
// empty, at the first write or show; after its close box has discarded it,
// the next write or show makes a new one.
class StatusWindow final {
public:
    StatusWindow();
    ~StatusWindow();
    StatusWindow(const StatusWindow &) = delete;
    StatusWindow &operator=(const StatusWindow &) = delete;

    // Shows the status window without blocking.
    void show();
    void replace(const QString &text);
    void append(const QString &text);
    // The lines written so far painted now rather than at their frame's end.
    void paintLatestLines();

    // The window as it is now; nullptr while none exists.
    frmSendState *window() const { return m_window.get(); }

private:
    frmSendState &ensureWindow();

    std::unique_ptr<frmSendState> m_window;
};

}  // namespace vorendel::upload
