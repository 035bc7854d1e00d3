#pragma once

#include "diary/EntryEditor.h"

#include <QDate>
#include <QMainWindow>
#include <QRect>

class QAction;
class QCalendarWidget;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace vorendel::workspace {
struct ProgramState;
}
namespace vorendel::settings {
struct UploadMenuItem;
}
namespace vorendel::ui {
class KeptLineBreaks;
class Prompts;
}

namespace vorendel::diary {

class CalendarMarks;
class SameDayList;

// The main window: the calendar picks the day, the two boxes hold that
// day's entry while it is edited. The rules of editing live in its
// EntryEditor; the window shows the editor's outcomes and hands it the
// person's intent. The commands of other subsystems (output, upload, the
// settings windows) leave the window as signals, for whoever wires it.
// Closing it ends the program.
//
// Shortcuts work in the whole window, except that a text box with the focus
// keeps its own editing keys: there Ctrl+C copies and Ctrl+A selects all,
// as in every text box, instead of creating an entry or switching AutoCreate.
class frmMain final : public QMainWindow {
    Q_OBJECT
public:
    // Runs the window's opening steps: the caption, today's entry, AutoCreate.
    frmMain(workspace::ProgramState &state, ui::Prompts &prompts, QWidget *parent = nullptr);

    EntryEditor &editor() const { return *m_editor; }
    // The date selected on the calendar; the output command renders its month.
    QDate calendarDate() const;

    // The FTP settings decide the Upload item's caption and enabled state.
    void showUploadMenuItem(const settings::UploadMenuItem &item);
    QAction *uploadMenuItem() const { return mnuFileUpload; }
    // The changed-months upload goes wherever the upload is used, AutoUpload or not.
    void enableUploadChangedMenuItem(bool enabled);
    // 同期 is there to use once the set has a remote to synchronise with.
    void enableSyncMenuItem(bool enabled);
    // The status line under the window: how a sync stands or ended.
    void showStatusText(const QString &text);
    QString statusText() const;
    // Entry files were written behind the editor (a sync): the calendar's
    // marks and the same day in earlier years are read again.
    void showEntryFilesChanged();

    // Where the calendar stands on the screen, which a window opened beside
    // this one must leave in sight.
    QRect calendarOnScreen() const;
    // Brings the window to the front, active, with the caret in the body:
    // after another window chose the day shown, the person types on here.
    void bringBodyForward();

signals:
    // The person's commands that other subsystems carry out.
    void searchRequested();
    void historyRequested();
    void syncRequested();
    void outputRequested();
    void uploadRequested();
    void uploadChangedRequested();
    void formatSettingsRequested();
    void ftpSettingsRequested();
    void manualRequested();
    void aboutRequested();
    void backupSettingsRequested();
    void siteSettingsRequested();
    // The first closing step, before anything is saved: the settings
    // windows close without applying anything.
    void closingStarted();
    // The last closing step, once the format settings and the shown entry
    // are saved: the FTP settings' turn.
    void closingFinishing();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void mvDate_DateClick(QDate date);
    void mvDate_DblClick();
    void mnuConfigAutoCreate_Click();

private:
    void buildControls();
    void buildMenus();
    void connectEvents();

    void Form_Load();
    void Form_Unload();
    void saveFormatSettings();
    void saveShownEntryAtClosing();

    // Create and Delete, from their button, menu item, shortcut or the
    // double-click; Delete asks first.
    void createClicked();
    void deleteClicked();
    // mnuFilePicture and a picture dropped on the body: the picture copied
    // into the set, its marker at the caret.
    void pictureClicked();

public:
    // The picture at localPath into the shown entry, as a drop or the menu item puts it.
    void insertPicture(const QString &localPath);

private:

    void showOutcome(const EntryOutcome &outcome);
    void showScreen(const EntryScreen &screen);
    void enableForView(EntryView view);

    workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
    EntryEditor *m_editor = nullptr;
    // True while the window fills the boxes itself: that is no edit.
    bool m_fillingBoxes = false;
    bool m_closingStepsDone = false;
    CalendarMarks *m_marks = nullptr;
    SameDayList *m_sameDay = nullptr;

    QCalendarWidget *mvDate = nullptr;
    QLineEdit *txtTitle = nullptr;
    QPlainTextEdit *txtDiary = nullptr;
    // The body as the box gives it back: line breaks the person did not
    // touch as the entry file held them.
    ui::KeptLineBreaks *m_bodyText = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnDelete = nullptr;
    // The same day in earlier years, under the window's first controls.
    QListWidget *lstSameDay = nullptr;
    QStatusBar *sbrStatus = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileCreate = nullptr;
    QAction *mnuFileDelete = nullptr;
    QAction *mnuFileSearch = nullptr;
    QAction *mnuFileHistory = nullptr;
    QAction *mnuFileSync = nullptr;
    QAction *mnuFilePicture = nullptr;
    QAction *mnuFileOutput = nullptr;
    QAction *mnuFileUpload = nullptr;
    QAction *mnuFileUploadChanged = nullptr;
    QAction *mnuFileQuit = nullptr;
    QMenu *mnuConfig = nullptr;
    QAction *mnuConfigFormat = nullptr;
    QAction *mnuConfigFTP = nullptr;
    QAction *mnuConfigAutoCreate = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpManual = nullptr;
    QAction *mnuHelpAbout = nullptr;
    QAction *mnuConfigBackup = nullptr;
    QAction *mnuConfigSite = nullptr;
};

}  // namespace vorendel::diary
