#include "upload/windows/StatusWindow.h"

#include "upload/windows/frmSendState.h"

namespace vorendel::upload {

StatusWindow::StatusWindow() = default;
StatusWindow::~StatusWindow() = default;

frmSendState &StatusWindow::ensureWindow()
{
    if (!m_window) {
        m_window = std::make_unique<frmSendState>();
        // The window deletes itself once its close event is over; from now
        // on it is no longer the status window.
        frmSendState *created = m_window.get();
        QObject::connect(created, &frmSendState::discarded, created, [this, created] {
            if (m_window.get() == created)
                static_cast<void>(m_window.release());
        });
    }
    return *m_window;
}

void StatusWindow::show()
{
    frmSendState &window = ensureWindow();
    window.show();
    window.raise();
}

void StatusWindow::replace(const QString &text)
{
    ensureWindow().replaceText(text);
}

void StatusWindow::append(const QString &text)
{
    ensureWindow().appendText(text);
}

void StatusWindow::paintLatestLines()
{
    if (m_window)
        m_window->paintLatestLines();
}

}  // namespace vorendel::upload
