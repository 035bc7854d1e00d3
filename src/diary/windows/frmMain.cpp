#include "diary/windows/frmMain.h"

#include "workspace/ProgramState.h"
#include "workspace/Workspace.h"
#include "diary/windows/CalendarDoubleClick.h"
#include "diary/windows/CalendarMarks.h"
#include "diary/windows/EntryMessages.h"
#include "ui/Placement.h"
#include "settings/UploadMenu.h"
#include "settings/windows/frmConfig.h"
#include "settings/windows/frmFTP.h"
#include "ui/AppIcon.h"
#include "ui/Prompts.h"
#include "ui/TextBoxes.h"
#include "ui/Twips.h"
#include "upload/TransferControl.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

namespace vorendel::diary {

namespace {

const QString NoEntryTitle = QStringLiteral("File not exist.");
// The month page renderer replaces the placeholders; the box shows them as they are.
const QString NewEntryTitle = QStringLiteral("%M月%D日(%W)の日記");

QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, QKeySequence shortcut = {})
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    return item;
}

void addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

frmMain::frmMain(workspace::ProgramState &state, ui::Prompts &prompts, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_state(state), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vorendel"));
    setWindowIcon(ui::appIcon());
    inetFTP = new upload::TransferControl(this);
    inetFTP->setObjectName(QStringLiteral("inetFTP"));
    m_upload = std::make_unique<upload::UploadCommand>(m_state, *inetFTP, *this);
    m_output = std::make_unique<output::OutputCommand>(*this, m_state, m_prompts, *m_upload);
    buildControls();
    buildMenus();
    connectEvents();
    // Fixed single border: the client area of the layout below the menu bar.
    setFixedSize(centralWidget()->width(), centralWidget()->height() + menuBar()->sizeHint().height());
    m_marks = new CalendarMarks(mvDate, m_state.SetFolder);
    m_marks->refresh();
    Form_Load();
}

void frmMain::buildControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(ui::twipsSize(6870, 7260, this));
    setCentralWidget(client);

    mvDate = new QCalendarWidget(client);
    mvDate->setObjectName(QStringLiteral("mvDate"));
    mvDate->setGeometry(ui::twipsRect(0, 0, 2385, 6240, this));
    mvDate->setToolTip(QStringLiteral("クリックで選択、ダブルクリックで作成or削除"));
    mvDate->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    mvDate->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Week numbers would leave the days too little room in this narrow place.
    mvDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mvDate->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The seven days share the width of the place; the header's default
    // minimum would push Saturday out of sight.
    if (auto *days = mvDate->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")))
        days->horizontalHeader()->setMinimumSectionSize(1);

    txtTitle = new QLineEdit(client);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setGeometry(ui::twipsRect(2400, 0, 4455, 270, this));
    txtTitle->setToolTip(QStringLiteral("タイトル"));

    txtDiary = new QPlainTextEdit(client);
    txtDiary->setObjectName(QStringLiteral("txtDiary"));
    txtDiary->setGeometry(ui::twipsRect(2400, 360, 4455, 6855, this));
    txtDiary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont body;
    body.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
    body.setPointSize(9);
    txtDiary->setFont(body);

    btnCreate = new QPushButton(QStringLiteral("作成(Ctrl+C)"), client);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCreate->setGeometry(ui::twipsRect(240, 6360, 1815, 375, this));

    btnDelete = new QPushButton(QStringLiteral("削除(Ctrl+D)"), client);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setGeometry(ui::twipsRect(240, 6840, 1815, 375, this));

    // Until a day is shown, neither view: nothing can be created over an
    // entry that could not be read.
    txtTitle->setEnabled(false);
    txtDiary->setEnabled(false);
    btnCreate->setEnabled(false);
    btnDelete->setEnabled(false);
}

void frmMain::buildMenus()
{
    mnuFile = addMenu(menuBar(), "mnuFile", QStringLiteral("ファイル(&F)"));
    mnuFileCreate = addMenuItem(mnuFile, "mnuFileCreate", QStringLiteral("この日の日記の作成(&C)"), Qt::CTRL | Qt::Key_C);
    mnuFileDelete = addMenuItem(mnuFile, "mnuFileDelete", QStringLiteral("現在の文章を削除(&D)"), Qt::CTRL | Qt::Key_D);
    addSeparator(mnuFile, "mnuSeparate1");
    mnuFileOutput = addMenuItem(mnuFile, "mnuFileOutput", QStringLiteral("HTML出力(&O)"), Qt::CTRL | Qt::Key_H);
    mnuFileUpload = addMenuItem(mnuFile, "mnuFileUpload", QStringLiteral("FTPアップロード(&U)"));
    mnuFileUpload->setEnabled(false);
    addSeparator(mnuFile, "mnuSeparate2");
    mnuFileQuit = addMenuItem(mnuFile, "mnuFileQuit", QStringLiteral("終了(&Q)"), Qt::CTRL | Qt::Key_Q);

    mnuConfig = addMenu(menuBar(), "mnuConfig", QStringLiteral("設定(&C)"));
    mnuConfigFormat = addMenuItem(mnuConfig, "mnuConfigFormat", QStringLiteral("&HTML書式設定"), Qt::CTRL | Qt::Key_F);
    mnuConfigFTP = addMenuItem(mnuConfig, "mnuConfigFTP", QStringLiteral("&FTP設定"));
    addSeparator(mnuConfig, "mnuSeparate3");
    mnuConfigAutoCreate =
        addMenuItem(mnuConfig, "mnuConfigAutoCreate", QStringLiteral("起動した日の日記を自動作成(&A)"), Qt::CTRL | Qt::Key_A);
    mnuConfigAutoCreate->setCheckable(true);
    mnuFileCreate->setEnabled(false);
    mnuFileDelete->setEnabled(false);
}

void frmMain::connectEvents()
{
    connect(mvDate, &QCalendarWidget::clicked, this, &frmMain::mvDate_DateClick);
    connect(new CalendarDoubleClick(mvDate), &CalendarDoubleClick::doubleClicked, this, &frmMain::mvDate_DblClick);
    const auto entryChanged = [this] { m_entryChanged = true; };
    connect(txtTitle, &QLineEdit::textChanged, this, entryChanged);
    connect(txtDiary, &QPlainTextEdit::textChanged, this, entryChanged);
    connect(btnCreate, &QPushButton::clicked, this, &frmMain::Create);
    connect(mnuFileCreate, &QAction::triggered, this, &frmMain::Create);
    connect(btnDelete, &QPushButton::clicked, this, &frmMain::Delete);
    connect(mnuFileDelete, &QAction::triggered, this, &frmMain::Delete);
    connect(mnuFileOutput, &QAction::triggered, this, &frmMain::mnuFileOutput_Click);
    connect(mnuFileUpload, &QAction::triggered, this, &frmMain::mnuFileUpload_Click);
    connect(inetFTP, &upload::TransferControl::StateChanged, this, &frmMain::inetFTP_StateChanged);
    connect(mnuFileQuit, &QAction::triggered, this, &QWidget::close);
    connect(mnuConfigFormat, &QAction::triggered, this, &frmMain::mnuConfigFormat_Click);
    connect(mnuConfigFTP, &QAction::triggered, this, &frmMain::mnuConfigFTP_Click);
    connect(mnuConfigAutoCreate, &QAction::triggered, this, &frmMain::mnuConfigAutoCreate_Click);
}

QDate frmMain::calendarDate() const
{
    return mvDate->selectedDate();
}

void frmMain::Form_Load()
{
    setWindowTitle(QStringLiteral("Vorendel - ") + m_state.SetName);
    m_currentDate = QDate::currentDate();
    mnuConfigAutoCreate->setChecked(m_state.FormatSettings.AutoCreate);
    SelectDate(m_currentDate);
    if (m_state.FormatSettings.AutoCreate && btnCreate->isEnabled())
        Create();
    LoadFtpSettings();
}

void frmMain::LoadFtpSettings()
{
    m_ftpKeeper = std::make_unique<settings::FtpSettingsKeeper>(m_state.SetFolder, m_credentialStore);
    const settings::FtpKeepingReport report = m_ftpKeeper->Load(m_state.FtpSettings);
    ApplyFtpSettings();
    tellFtpKeepingProblems(report);
}

void frmMain::ApplyFtpSettings()
{
    const settings::FtpSettings &ftp = m_state.FtpSettings;
    inetFTP->setURL(ftp.URL);
    inetFTP->setUserName(ftp.UserName);
    inetFTP->setPassword(ftp.Password);
    const settings::UploadMenuItem item = settings::UploadMenuFor(ftp);
    mnuFileUpload->setEnabled(item.Enabled);
    mnuFileUpload->setText(item.Caption);
}

void frmMain::tellFtpKeepingProblems(const settings::FtpKeepingReport &report)
{
    if (!report.StoreProblem.isEmpty())
        m_prompts.message(this, {ui::ProgramShortName, report.StoreProblem, QMessageBox::Warning, QMessageBox::Ok,
                                 QMessageBox::Ok});
    if (!report.FileProblem.isEmpty())
        m_prompts.message(this, ui::errorMessage(report.FileProblem));
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closingStepsDone) {
        m_closingStepsDone = true;
        Form_Unload();
    }
    event->accept();
    // Closing the main window ends the program with every other window.
    QApplication::quit();
}

void frmMain::Form_Unload()
{
    CloseSettingsWindows();
    saveFormatSettings();
    if (m_entryChanged)
        saveShownEntryAtClosing();
    SaveFtpSettings();
}

void frmMain::CloseSettingsWindows()
{
    // The innermost first: the FTP settings window may stand over the format settings window.
    const QList<QDialog *> windows = findChildren<QDialog *>();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((qobject_cast<settings::frmConfig *>(*it) || qobject_cast<settings::frmFTP *>(*it)) && (*it)->isVisible())
            (*it)->reject();
    }
}

void frmMain::SaveFtpSettings()
{
    if (m_ftpKeeper)
        tellFtpKeepingProblems(m_ftpKeeper->Save(m_state.FtpSettings));
}

void frmMain::saveFormatSettings()
{
    // The person is told, and the window goes on closing: the entry still has to be saved.
    if (Status saved = workspace::SaveFormatSettingsAtClosing(m_state); !saved)
        m_prompts.message(this, formatSettingsNotSavedMessage(saved.reason()));
}

void frmMain::saveShownEntryAtClosing()
{
    // The edits are dropped only when the person chooses so.
    for (;;) {
        Status saved = saveShownEntry();
        if (saved)
            break;
        if (m_prompts.message(this, saveFailedAtClosingQuestion(m_currentDate, saved.reason())) != QMessageBox::Retry)
            return;
    }
    m_entryChanged = false;
}

bool frmMain::SelectDate(QDate date)
{
    const int yearShown = mvDate->yearShown();
    const int monthShown = mvDate->monthShown();
    bool fileWritten = false;
    if (m_entryChanged) {
        if (Status saved = saveShownEntry(); !saved) {
            m_prompts.message(this, saveFailedMessage(m_currentDate, saved.reason()));
            moveCalendarTo(m_currentDate);
            return false;
        }
        m_entryChanged = false;
        fileWritten = true;
    }
    bool shown = true;
    if (!EntryExists(m_state.SetFolder, date)) {
        showNoEntryView(date);
    } else if (Result<Entry> loaded = LoadEntry(m_state.SetFolder, date); loaded) {
        showEntryView(date, loaded.value());
    } else {
        // The shown entry is safe on disk by now; stay on it rather than
        // offer to create an entry over the file that could not be read.
        m_prompts.message(this, loadFailedMessage(date, loaded.reason()));
        moveCalendarTo(m_currentDate);
        shown = false;
    }
    // Turning the page refreshed the marks already.
    if (fileWritten && mvDate->yearShown() == yearShown && mvDate->monthShown() == monthShown)
        m_marks->refresh();
    return shown;
}

void frmMain::showNoEntryView(QDate date)
{
    m_currentDate = date;
    enableForEntryView(false);
    txtDiary->setPlainText(QString());
    txtTitle->setText(NoEntryTitle);
    m_entryChanged = false;
    moveCalendarTo(date);
}

void frmMain::showEntryView(QDate date, const Entry &entry)
{
    txtDiary->setPlainText(QString());
    txtTitle->setText(entry.Title);
    ui::setPlainTextFromCrLf(txtDiary, entry.Body);
    enableForEntryView(true);
    m_entryChanged = false;
    moveCalendarTo(date);
    m_currentDate = date;
}

void frmMain::enableForEntryView(bool entryView)
{
    btnCreate->setEnabled(!entryView);
    mnuFileCreate->setEnabled(!entryView);
    btnDelete->setEnabled(entryView);
    mnuFileDelete->setEnabled(entryView);
    txtTitle->setEnabled(entryView);
    txtDiary->setEnabled(entryView);
}

void frmMain::moveCalendarTo(QDate date)
{
    // Sets year, month and day at once, turning the page when needed.
    mvDate->setSelectedDate(date);
}

Entry frmMain::shownEntry() const
{
    return {txtTitle->text(), ui::plainTextWithCrLf(txtDiary)};
}

Status frmMain::saveShownEntry()
{
    return SaveEntry(m_state.SetFolder, m_currentDate, shownEntry());
}

void frmMain::Create()
{
    m_entryChanged = true;
    btnCreate->setEnabled(false);
    mnuFileCreate->setEnabled(false);
    btnDelete->setEnabled(true);
    mnuFileDelete->setEnabled(true);
    txtTitle->setText(NewEntryTitle);
    txtTitle->setEnabled(true);
    txtDiary->setEnabled(true);
}

void frmMain::Delete()
{
    if (m_prompts.message(this, deleteQuestion()) != QMessageBox::Yes)
        return;
    // The entry the person sees, even when keys have moved the calendar's
    // selection to another day since.
    const QDate date = m_currentDate;
    // After Create there is no file yet: nothing to remove.
    if (EntryExists(m_state.SetFolder, date)) {
        if (Status removed = DeleteEntry(m_state.SetFolder, date); !removed) {
            m_prompts.message(this, deleteFailedMessage(date, removed.reason()));
            return;
        }
    }
    m_entryChanged = false;
    SelectDate(date);
    m_marks->refresh();
}

void frmMain::mvDate_DateClick(QDate date)
{
    SelectDate(date);
}

void frmMain::mvDate_DblClick()
{
    // The first click has run SelectDate already; the view says what to do.
    if (btnCreate->isEnabled())
        Create();
    else if (btnDelete->isEnabled())
        Delete();
}

void frmMain::mnuConfigAutoCreate_Click()
{
    // The item is checkable: Qt has flipped the check mark already.
    m_state.FormatSettings.AutoCreate = mnuConfigAutoCreate->isChecked();
}

void frmMain::mnuFileOutput_Click()
{
    m_output->Run();
}

void frmMain::mnuFileUpload_Click()
{
    m_upload->Upload();
}

void frmMain::inetFTP_StateChanged(int state)
{
    m_upload->appendStateLine(state);
}

// The settings windows live on the heap, watched: should this window close
// while one is open, it closes that one and deletes it with its children.
void frmMain::mnuConfigFormat_Click()
{
    QPointer<settings::frmConfig> window = new settings::frmConfig(
        m_state.FormatSettings, m_state.FtpSettings, [this] { ApplyFtpSettings(); }, m_prompts, this);
    ui::PlaceBelowRightOfOwner(*window, *this);
    window->exec();
    delete window.data();
}

void frmMain::mnuConfigFTP_Click()
{
    // At the system's default position, unlike from the format settings window.
    QPointer<settings::frmFTP> window = new settings::frmFTP(m_state.FtpSettings, [this] { ApplyFtpSettings(); }, this);
    window->exec();
    delete window.data();
}

}  // namespace vorendel::diary
