/*
 * Runs the main window from its title to the end of the program. The constructor finishes with
 * Form_Load, which adds the set's name to the title, and closeEvent has Form_Unload save the
 * format settings before it quits. State and prompts are held by reference, so both must outlive
 * the window.
 */
#include "frmMain.h"

#include "app/ProgramState.h"
#include "app/Workspace.h"
#include "ui/AppIcon.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCloseEvent>

namespace vorendel::diary {

frmMain::frmMain(app::ProgramState &state, ui::Prompts &prompts, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vorendel"));
    setWindowIcon(ui::appIcon());
    Form_Load();
}

void frmMain::Form_Load()
{
    setWindowTitle(QStringLiteral("Vorendel - ") + m_state.SetName);
}

void frmMain::Form_Unload()
{
    const auto path = m_state.SetFolder / app::FormatSettingsFileName;
    // A failed save is only reported: closeEvent gets no result back and closes all the same.
    if (IoStatus saved = settings::SaveFormatSettings(path, m_state.FormatSettings); !saved)
        m_prompts.message(this, ui::errorMessage(QStringLiteral("書式設定 QH.cfg を保存できませんでした。\r\n") +
                                                 saved.reason()));
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
    // Closing the main window ends the program with every other window.
    QApplication::quit();
}

}  // namespace vorendel::diary
