#pragma once

#include "diary/EntryFiles.h"
#include "output/windows/OutputCommand.h"
#include "credentials/KeychainCredentialStore.h"
#include "settings/FtpSettingsKeeper.h"
#include "upload/windows/UploadCommand.h"

#include <QDate>
#include <QMainWindow>

#include <memory>

class QAction;
class QCalendarWidget;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace vorendel::workspace {
struct ProgramState;
}
namespace vorendel::ui {
class Prompts;
}
namespace vorendel::upload {
class TransferControl;
}

namespace vorendel::diary {

class CalendarMarks;

// The main window: the calendar picks the day, the two boxes hold that
// day's entry while it is edited, and the entry reaches its file when
// another date is selected or the window closes. Closing it ends the program.
//
// Shortcuts work in the whole window, except that a text box with the focus
// keeps its own editing keys: there Ctrl+C copies and Ctrl+A selects all,
// as in every text box, instead of creating an entry or switching AutoCreate.
class frmMain final : public QMainWindow {
    Q_OBJECT
public:
    // Runs the opening steps: the caption, today's entry, AutoCreate.
    frmMain(workspace::ProgramState &state, ui::Prompts &prompts, QWidget *parent = nullptr);

    // Saves the shown entry when it has unsaved edits, then shows the entry
    // of date, or its no-entry view, and moves the calendar to it. False
    // when that save or the load failed: the person has been told, and the
    // window still shows CurrentDate with its texts and EntryChanged as
    // they were.
    bool SelectDate(QDate date);

    // The day whose entry (or no-entry view) is shown.
    QDate CurrentDate() const { return m_currentDate; }
    // True while the box texts still have to be written to CurrentDate's file.
    bool EntryChanged() const { return m_entryChanged; }
    // The date selected on the calendar; the output command renders its month.
    QDate calendarDate() const;
    // The FTP settings set its caption and enabled state.
    QAction *uploadMenuItem() const { return mnuFileUpload; }
    // The FTP client that the upload uses, set up from the FTP settings.
    upload::TransferControl *transferControl() const { return inetFTP; }
    // The Upload and output commands, where tests reach their seams.
    upload::UploadCommand &uploadCommand() const { return *m_upload; }
    output::OutputCommand &outputCommand() const { return *m_output; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void mvDate_DateClick(QDate date);
    void mvDate_DblClick();
    void mnuFileOutput_Click();
    void mnuFileUpload_Click();
    void mnuConfigFormat_Click();
    void mnuConfigFTP_Click();
    void mnuConfigAutoCreate_Click();
    void inetFTP_StateChanged(int state);

private:
    void buildControls();
    void buildMenus();
    void connectEvents();

    void Form_Load();
    void Form_Unload();
    // Hooks for the FTP settings: the last opening step, and the first and
    // last closing steps.
    void LoadFtpSettings();
    void CloseSettingsWindows();
    void SaveFtpSettings();
    // Hands the FTP settings to the transfer control and the Upload item.
    void ApplyFtpSettings();
    void tellFtpKeepingProblems(const settings::FtpKeepingReport &report);

    void Create();
    void Delete();

    void showNoEntryView(QDate date);
    void showEntryView(QDate date, const Entry &entry);
    void enableForEntryView(bool entryView);
    void moveCalendarTo(QDate date);
    Entry shownEntry() const;
    Status saveShownEntry();
    void saveShownEntryAtClosing();
    void saveFormatSettings();

    workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
    QDate m_currentDate;
    bool m_entryChanged = false;
    bool m_closingStepsDone = false;
    CalendarMarks *m_marks = nullptr;
    credentials::KeychainCredentialStore m_credentialStore;
    std::unique_ptr<settings::FtpSettingsKeeper> m_ftpKeeper;
    upload::TransferControl *inetFTP = nullptr;
    std::unique_ptr<upload::UploadCommand> m_upload;
    std::unique_ptr<output::OutputCommand> m_output;

    QCalendarWidget *mvDate = nullptr;
    QLineEdit *txtTitle = nullptr;
    QPlainTextEdit *txtDiary = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnDelete = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileCreate = nullptr;
    QAction *mnuFileDelete = nullptr;
    QAction *mnuFileOutput = nullptr;
    QAction *mnuFileUpload = nullptr;
    QAction *mnuFileQuit = nullptr;
    QMenu *mnuConfig = nullptr;
    QAction *mnuConfigFormat = nullptr;
    QAction *mnuConfigFTP = nullptr;
    QAction *mnuConfigAutoCreate = nullptr;
};

}  // namespace vorendel::diary
