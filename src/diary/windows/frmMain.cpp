/*
 * Builds the main window and ties its calendar, text boxes, menus and lists to one EntryEditor,
 * which knows the shown day and its texts. Clicks and typing call the editor; its stepEnded signal
 * brings an outcome back to showOutcome, which fills the boxes, enables what fits the view and
 * updates the calendar marks and the same-day list. While the boxes are filled by the program,
 * m_fillingBoxes keeps that from being taken for typing. Menu items for other tasks are passed on
 * as signals. Closing runs its saving steps once, and asks before unsaved edits are dropped.
 */
#include "diary/windows/frmMain.h"

#include "diary/CharacterCounts.h"
#include "diary/PictureCopies.h"
#include "diary/PictureMarkers.h"
#include "diary/windows/CalendarDoubleClick.h"
#include "diary/windows/CalendarMarks.h"
#include "diary/windows/CharacterCountLabel.h"
#include "diary/windows/EntryMessages.h"
#include "diary/windows/PictureDrop.h"
#include "diary/windows/PicturePageCopies.h"
#include "diary/windows/SameDayList.h"
#include "settings/UploadMenu.h"
#include "ui/AppIcon.h"
#include "ui/Prompts.h"
#include "ui/TextBoxes.h"
#include "ui/Twips.h"
#include "workspace/ProgramState.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <utility>

namespace vorendel::diary {

namespace {

// The title box of the no-entry view.
const QString NoEntryTitle = QStringLiteral("File not exist.");

// The menu owns the action. Without a shortcut argument an empty key sequence is set, which means
// no shortcut.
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
    // The menu's entry in the bar is an action of its own, so the menu and that action both get
    // the name.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The calendar's own controls show arrows or a changing number; a screen
// reader says what each is for.
void nameCalendarControls(QCalendarWidget *calendar)
{
    calendar->setAccessibleName(QStringLiteral("カレンダー"));
    // These are the object names Qt gives the calendar's inner widgets. One that is not found is
    // passed over, so a name Qt does not use costs a label and nothing else.
    const std::pair<const char *, const char *> names[] = {
        {"qt_calendar_calendarview", "日付"}, {"qt_calendar_prevmonth", "前の月"}, {"qt_calendar_nextmonth", "次の月"},
        {"qt_calendar_monthbutton", "月"},    {"qt_calendar_yearbutton", "年"},    {"qt_calendar_yearedit", "年"},
    };
    for (const auto &[objectName, name] : names)
        if (auto *control = calendar->findChild<QWidget *>(QString::fromLatin1(objectName)))
            control->setAccessibleName(QString::fromUtf8(name));
}

}  // namespace

frmMain::frmMain(workspace::ProgramState &state, ui::Prompts &prompts, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_state(state), m_prompts(prompts), m_editor(new EntryEditor(state.SetFolder, state.FormatSettings, this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vorendel"));
    setWindowIcon(ui::appIcon());
    // The order matters: connectEvents uses the widgets and actions that the two build steps make.
    buildControls();
    buildMenus();
    connectEvents();
    // Fixed single border: the client area of the layout below the menu bar.
    setFixedSize(centralWidget()->width(), centralWidget()->height() + menuBar()->sizeHint().height());
    // Needed before Form_Load, because the outcome of opening a day reaches showOutcome, which may
    // refresh the marks.
    m_marks = new CalendarMarks(mvDate, m_state.SetFolder);
    m_marks->refresh();
    Form_Load();
}

// Places are in twips, 1440 to the inch, and have to be kept in step by hand. From the top, the
// body box ends at 360 + 6855 = 7215, the counts run from 7260 to 7515, the list's label from 7560
// to 7815 and the list from 7830 to 9315, 15 short of the client's 9330. A taller control means
// moving those below it and the client's height. The controls are children of client, so Qt
// deletes them with the window.
void frmMain::buildControls()
{
    auto *client = new QWidget(this);
    // 270 twips under the body box hold the character counts; below them,
    // the same day in earlier years.
    client->setFixedSize(ui::twipsSize(6870, 9330, this));
    setCentralWidget(client);

    mvDate = new QCalendarWidget(client);
    mvDate->setObjectName(QStringLiteral("mvDate"));
    mvDate->setGeometry(ui::twipsRect(0, 0, 2385, 6240, this));
    mvDate->setToolTip(QStringLiteral("クリックで選択、ダブルクリックで作成or削除"));
    mvDate->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    // Month and day names are Japanese whatever the desktop's language.
    mvDate->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Week numbers would leave the days too little room in this narrow place.
    mvDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mvDate->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The seven days share the width of the place; the header's default
    // minimum would push Saturday out of sight.
    if (auto *days = mvDate->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")))
        days->horizontalHeader()->setMinimumSectionSize(1);
    nameCalendarControls(mvDate);

    txtTitle = new QLineEdit(client);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setGeometry(ui::twipsRect(2400, 0, 4455, 270, this));
    txtTitle->setToolTip(QStringLiteral("タイトル"));
    txtTitle->setAccessibleName(QStringLiteral("タイトル"));
    ui::makeWholeLineBox(txtTitle);

    txtDiary = new QPlainTextEdit(client);
    txtDiary->setObjectName(QStringLiteral("txtDiary"));
    txtDiary->setGeometry(ui::twipsRect(2400, 360, 4455, 6855, this));
    txtDiary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDiary->setAccessibleName(QStringLiteral("本文"));
    QFont body;
    // The second family is used where the first is not installed.
    body.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
    body.setPointSize(9);
    txtDiary->setFont(body);
    // The body is filled and read through this object, in showScreen and in the textChanged
    // connection, instead of through the box's own text calls.
    m_bodyText = new ui::KeptLineBreaks(txtDiary);
    // The count under the box follows each change by its difference.
    m_bodyText->measureWith(countCharacters);
    ui::passTabToNextControl(txtDiary);

    btnCreate = new QPushButton(QStringLiteral("作成(Ctrl+C)"), client);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCreate->setGeometry(ui::twipsRect(240, 6360, 1815, 375, this));

    btnDelete = new QPushButton(QStringLiteral("削除(Ctrl+D)"), client);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setGeometry(ui::twipsRect(240, 6840, 1815, 375, this));

    auto *lblCount = new QLabel(client);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(ui::twipsRect(2400, 7260, 4455, 255, this));
    // Takes the editor by reference; that works here because m_editor is made in the constructor's
    // initializer list, before buildControls runs.
    new CharacterCountLabel(lblCount, *m_editor, m_state.SetFolder);

    auto *lblSameDay = new QLabel(QStringLiteral("過去の同じ日(&Y)"), client);
    lblSameDay->setObjectName(QStringLiteral("lblSameDay"));
    lblSameDay->setGeometry(ui::twipsRect(0, 7560, 6855, 255, this));
    lstSameDay = new QListWidget(client);
    lstSameDay->setObjectName(QStringLiteral("lstSameDay"));
    lstSameDay->setAccessibleName(QStringLiteral("過去の同じ日"));
    lstSameDay->setGeometry(ui::twipsRect(0, 7830, 6855, 1485, this));
    // Each row is one line: a long title or first line ends in an ellipsis instead of wrapping.
    // That also keeps the rows at one height, which setUniformItemSizes relies on.
    lstSameDay->setWordWrap(false);
    lstSameDay->setUniformItemSizes(true);
    lstSameDay->setTextElideMode(Qt::ElideRight);
    // The buddy makes Alt+Y, the label's mnemonic, move the focus to the list.
    lblSameDay->setBuddy(lstSameDay);
    m_sameDay = new SameDayList(lstSameDay, m_state.SetFolder);

    // Under the client area; empty until a sync tells how it stands.
    sbrStatus = statusBar();
    sbrStatus->setObjectName(QStringLiteral("sbrStatus"));
    sbrStatus->setSizeGripEnabled(false);

    // Until a day is shown, neither view: nothing can be created over an
    // entry that could not be read.
    txtTitle->setEnabled(false);
    txtDiary->setEnabled(false);
    btnCreate->setEnabled(false);
    btnDelete->setEnabled(false);
}

// Items whose use depends on something else start disabled. Create and delete follow the view
// through enableForView; the sync and upload items wait for showUploadMenuItem,
// enableUploadChangedMenuItem and enableSyncMenuItem to be called from outside.
void frmMain::buildMenus()
{
    mnuFile = addMenu(menuBar(), "mnuFile", QStringLiteral("ファイル(&F)"));
    mnuFileCreate = addMenuItem(mnuFile, "mnuFileCreate", QStringLiteral("この日の日記の作成(&C)"), Qt::CTRL | Qt::Key_C);
    mnuFileDelete = addMenuItem(mnuFile, "mnuFileDelete", QStringLiteral("現在の文章を削除(&D)"), Qt::CTRL | Qt::Key_D);
    mnuFileSearch = addMenuItem(mnuFile, "mnuFileSearch", QStringLiteral("検索(&S)..."), Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    mnuFileHistory = addMenuItem(mnuFile, "mnuFileHistory", QStringLiteral("履歴(&I)..."));
    mnuFileSync = addMenuItem(mnuFile, "mnuFileSync", QStringLiteral("同期(&Y)"));
    mnuFileSync->setEnabled(false);
    mnuFilePicture = addMenuItem(mnuFile, "mnuFilePicture", QStringLiteral("画像を挿入(&P)..."));
    addSeparator(mnuFile, "mnuSeparate1");
    mnuFileOutput = addMenuItem(mnuFile, "mnuFileOutput", QStringLiteral("HTML出力(&O)"), Qt::CTRL | Qt::Key_H);
    mnuFileUpload = addMenuItem(mnuFile, "mnuFileUpload", QStringLiteral("FTPアップロード(&U)"));
    mnuFileUpload->setEnabled(false);
    mnuFileUploadChanged = addMenuItem(mnuFile, "mnuFileUploadChanged", QStringLiteral("変更した月をアップロード(&A)"));
    mnuFileUploadChanged->setEnabled(false);
    addSeparator(mnuFile, "mnuSeparate2");
    mnuFileQuit = addMenuItem(mnuFile, "mnuFileQuit", QStringLiteral("終了(&Q)"), Qt::CTRL | Qt::Key_Q);

    mnuConfig = addMenu(menuBar(), "mnuConfig", QStringLiteral("設定(&C)"));
    mnuConfigFormat = addMenuItem(mnuConfig, "mnuConfigFormat", QStringLiteral("&HTML書式設定"), Qt::CTRL | Qt::Key_F);
    mnuConfigFTP = addMenuItem(mnuConfig, "mnuConfigFTP", QStringLiteral("&FTP設定"));
    addSeparator(mnuConfig, "mnuSeparate3");
    mnuConfigAutoCreate =
        addMenuItem(mnuConfig, "mnuConfigAutoCreate", QStringLiteral("起動した日の日記を自動作成(&A)"), Qt::CTRL | Qt::Key_A);
    mnuConfigAutoCreate->setCheckable(true);
    mnuConfigBackup = addMenuItem(mnuConfig, "mnuConfigBackup", QStringLiteral("バックアップと同期(&B)"));
    mnuConfigSite = addMenuItem(mnuConfig, "mnuConfigSite", QStringLiteral("サイト設定(&S)"));

    mnuHelp = addMenu(menuBar(), "mnuHelp", QStringLiteral("ヘルプ(&H)"));
    mnuHelpManual = addMenuItem(mnuHelp, "mnuHelpManual", QStringLiteral("使い方(&M)"), Qt::Key_F1);
    mnuHelpAbout = addMenuItem(mnuHelp, "mnuHelpAbout", QStringLiteral("バージョン情報(&A)"));
    mnuFileCreate->setEnabled(false);
    mnuFileDelete->setEnabled(false);
}

// Most menu items that open something else are connected straight to a signal of this window,
// which leaves the work to whoever listens. The others end in a slot here that calls the editor.
void frmMain::connectEvents()
{
    connect(m_editor, &EntryEditor::stepEnded, this, &frmMain::showOutcome);
    // clicked comes from the mouse alone. setSelectedDate in showOutcome does not raise it, so
    // moving the calendar from the program does not start another SelectDate.
    connect(mvDate, &QCalendarWidget::clicked, this, &frmMain::mvDate_DateClick);
    // A day chosen in the list is selected as a click on the calendar does,
    // saving the shown entry first.
    connect(m_sameDay, &SameDayList::daySelected, this, &frmMain::mvDate_DateClick);
    connect(new CalendarDoubleClick(mvDate), &CalendarDoubleClick::doubleClicked, this, &frmMain::mvDate_DblClick);
    // textChanged is also raised when the program sets the text, hence the test of m_fillingBoxes
    // here and for the body below.
    connect(txtTitle, &QLineEdit::textChanged, this, [this](const QString &title) {
        if (!m_fillingBoxes)
            m_editor->editTitle(title);
    });
    // The editor is given a function instead of the text, so it decides when the whole body is put
    // together; the character count is passed along ready made.
    connect(txtDiary, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_fillingBoxes)
            m_editor->editBody([this] { return m_bodyText->text(); }, m_bodyText->measured());
    });
    connect(btnCreate, &QPushButton::clicked, this, &frmMain::createClicked);
    connect(mnuFileCreate, &QAction::triggered, this, &frmMain::createClicked);
    connect(btnDelete, &QPushButton::clicked, this, &frmMain::deleteClicked);
    connect(mnuFileDelete, &QAction::triggered, this, &frmMain::deleteClicked);
    connect(mnuFileSearch, &QAction::triggered, this, &frmMain::searchRequested);
    connect(mnuFileHistory, &QAction::triggered, this, &frmMain::historyRequested);
    connect(mnuFileSync, &QAction::triggered, this, &frmMain::syncRequested);
    connect(mnuFilePicture, &QAction::triggered, this, &frmMain::pictureClicked);
    connect(new PictureDrop(txtDiary), &PictureDrop::pictureDropped, this, [this](const QString &path, QPoint at) {
        // The caret goes to the drop point first, because insertPicture types the marker at the
        // caret. cursorForPosition expects viewport coordinates, which is what PictureDrop sends.
        txtDiary->setTextCursor(txtDiary->cursorForPosition(at));
        insertPicture(path);
    });
    connect(mnuFileOutput, &QAction::triggered, this, &frmMain::outputRequested);
    connect(mnuFileUpload, &QAction::triggered, this, &frmMain::uploadRequested);
    connect(mnuFileUploadChanged, &QAction::triggered, this, &frmMain::uploadChangedRequested);
    // Goes through close, so quitting from the menu runs the saving steps of closeEvent as well.
    connect(mnuFileQuit, &QAction::triggered, this, &QWidget::close);
    connect(mnuConfigFormat, &QAction::triggered, this, &frmMain::formatSettingsRequested);
    connect(mnuConfigFTP, &QAction::triggered, this, &frmMain::ftpSettingsRequested);
    connect(mnuConfigAutoCreate, &QAction::triggered, this, &frmMain::mnuConfigAutoCreate_Click);
    connect(mnuHelpManual, &QAction::triggered, this, &frmMain::manualRequested);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::aboutRequested);
    connect(mnuConfigBackup, &QAction::triggered, this, &frmMain::backupSettingsRequested);
    connect(mnuConfigSite, &QAction::triggered, this, &frmMain::siteSettingsRequested);
}

// The day selected in the calendar. A click moves it before the editor has dealt with the new day,
// so for that while it can differ from the editor's CurrentDate.
QDate frmMain::calendarDate() const
{
    return mvDate->selectedDate();
}

void frmMain::showUploadMenuItem(const settings::UploadMenuItem &item)
{
    mnuFileUpload->setEnabled(item.enabled);
    mnuFileUpload->setText(item.caption);
}

void frmMain::enableUploadChangedMenuItem(bool enabled)
{
    mnuFileUploadChanged->setEnabled(enabled);
}

void frmMain::enableSyncMenuItem(bool enabled)
{
    mnuFileSync->setEnabled(enabled);
}

void frmMain::showStatusText(const QString &text)
{
    // Without a timeout the text stays until another message replaces it, so statusText can read
    // it back later.
    sbrStatus->showMessage(text);
}

QString frmMain::statusText() const
{
    return sbrStatus->currentMessage();
}

void frmMain::showEntryFilesChanged()
{
    m_marks->refresh();
    m_sameDay->show(m_editor->CurrentDate(), true);
}

QRect frmMain::calendarOnScreen() const
{
    // The calendar's own position is relative to its parent, so its corner is mapped to the
    // screen.
    return QRect(mvDate->mapToGlobal(QPoint(0, 0)), mvDate->size());
}

void frmMain::bringBodyForward()
{
    // The window is activated before the focus is set, since a box in an inactive window gets no
    // keyboard input until its window is active.
    raise();
    activateWindow();
    txtDiary->setFocus(Qt::OtherFocusReason);
}

void frmMain::Form_Load()
{
    setWindowTitle(QStringLiteral("Vorendel - ") + m_state.SetName);
    // setChecked raises toggled but not triggered, so showing the stored setting does not run
    // mnuConfigAutoCreate_Click.
    mnuConfigAutoCreate->setChecked(m_editor->AutoCreate());
    // Nothing is filled in here: the boxes get today's texts when the outcome of this step reaches
    // showOutcome.
    m_editor->open(QDate::currentDate());
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closingStepsDone) {
        // Set before the steps run, because a box they show has its own event loop and quit() may
        // ask the windows to close again. A close event that arrives then is accepted without
        // saving or asking a second time.
        m_closingStepsDone = true;
        Form_Unload();
    }
    // Closing is not called off at this point; what happens to unsaved edits was settled in
    // saveShownEntryAtClosing.
    event->accept();
    // Closing the main window ends the program with every other window.
    QApplication::quit();
}

// The order is part of the contract with listeners: closingStarted comes before either save,
// closingFinishing after both, even when a save failed and the person gave it up. Work that needs
// the files as the saves left them belongs to the second signal.
void frmMain::Form_Unload()
{
    emit closingStarted();
    saveFormatSettings();
    saveShownEntryAtClosing();
    emit closingFinishing();
}

void frmMain::saveFormatSettings()
{
    // The person is told, and the window goes on closing: the entry still has to be saved.
    if (Status saved = workspace::saveFormatSettingsAtClosing(m_state); !saved)
        m_prompts.message(this, formatSettingsNotSavedMessage(saved.failure()));
}

void frmMain::saveShownEntryAtClosing()
{
    // The edits are dropped only when the person chooses so.
    for (;;) {
        // Each Retry saves anew and, on another failure, asks again with the new reason. The loop
        // ends with a successful save or with an answer other than Retry, which includes closing
        // the box.
        Status saved = m_editor->saveAtClosing();
        if (saved)
            return;
        const ui::Message question = saveFailedAtClosingQuestion(m_editor->CurrentDate(), saved.failure());
        if (m_prompts.message(this, question) != QMessageBox::Retry) {
            m_editor->dropEditsAtClosing();
            return;
        }
    }
}

// The parts of an outcome are tested one by one, so a step that failed can still bring a screen to
// show or move the calendar back. The failure is told first, before the boxes change.
void frmMain::showOutcome(const EntryOutcome &outcome)
{
    // Remembered before setSelectedDate can turn the page. Going from 30 April to 1 May changes
    // the month shown from 4 to 5, so the marks are not refreshed a second time below; going from
    // 3 to 4 April leaves the page as it was, and changed files then need the refresh.
    const int yearShown = mvDate->yearShown();
    const int monthShown = mvDate->monthShown();
    if (outcome.failure)
        m_prompts.message(this, entryFailureMessage(*outcome.failure));
    if (outcome.show)
        showScreen(*outcome.show);
    if (outcome.selectCurrentDate)
        // Sets year, month and day at once, turning the page when needed.
        mvDate->setSelectedDate(m_editor->CurrentDate());
    // Turning the page refreshed the marks already.
    if (outcome.entryFilesChanged && mvDate->yearShown() == yearShown && mvDate->monthShown() == monthShown)
        m_marks->refresh();
    // Called after every step: the list returns early when neither the day nor the files changed.
    m_sameDay->show(m_editor->CurrentDate(), outcome.entryFilesChanged);
}

void frmMain::showScreen(const EntryScreen &screen)
{
    // Both setText calls can raise textChanged. Without the flag, showing a day with no entry
    // would hand "File not exist." to editTitle as if the person had typed it.
    m_fillingBoxes = true;
    txtTitle->setText(screen.view == EntryView::NoEntry ? NoEntryTitle : screen.texts.Title);
    m_bodyText->setText(screen.texts.Body);
    m_fillingBoxes = false;
    enableForView(screen.view);
}

void frmMain::enableForView(EntryView view)
{
    // A view that is neither of these two disables everything below. Create and delete are never
    // enabled together, so the create button cannot be pressed on a day whose entry is shown.
    const bool entryView = view == EntryView::Entry;
    const bool noEntryView = view == EntryView::NoEntry;
    btnCreate->setEnabled(noEntryView);
    mnuFileCreate->setEnabled(noEntryView);
    btnDelete->setEnabled(entryView);
    mnuFileDelete->setEnabled(entryView);
    txtTitle->setEnabled(entryView);
    txtDiary->setEnabled(entryView);
    mnuFilePicture->setEnabled(entryView);
}

void frmMain::pictureClicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, pictureDialogCaption(), QString(), pictureFileFilter());
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty())
        insertPicture(path);
}

// The picture is copied into the set, and its marker typed at the caret
// as an edit of the body; a wide one gets its page copy at once.
void frmMain::insertPicture(const QString &localPath)
{
    // A dropped picture arrives without passing the menu item, so the view is tested here too:
    // with no entry shown, no body could take the marker.
    if (!txtDiary->isEnabled())
        return;
    // The copy comes first because the marker names the picture by the path the set gives it. If
    // copying fails, the body stays untouched.
    const Result<QString> copied = copyPictureIntoSet(m_state.SetFolder, m_editor->CurrentDate(),
                                                      localPath.toStdString());
    if (!copied) {
        m_prompts.message(this, pictureNotInsertedMessage(copied.failure()));
        return;
    }
    // The picture is a version of its own in the set's history.
    m_editor->recordPicture(copied.value());
    // A missing page copy is told but does not stop the insertion: the picture is in the set
    // already, and the page then shows the original.
    if (Status page = ensurePageCopy(m_state.SetFolder, copied.value()); !page)
        m_prompts.message(this, pictureNotInsertedMessage(page.failure()));
    // insertText raises textChanged as a keystroke does, with m_fillingBoxes false, and that is
    // how the editor learns of the marker. Selected text is replaced by it.
    txtDiary->textCursor().insertText(pictureMarker(copied.value()));
    txtDiary->setFocus(Qt::OtherFocusReason);
}

void frmMain::createClicked()
{
    m_editor->Create();
}

void frmMain::deleteClicked()
{
    // The button, the menu item and a double click on the calendar all come through here, so each
    // of them asks first.
    if (m_prompts.message(this, deleteQuestion()) == QMessageBox::Yes)
        m_editor->Delete();
}

void frmMain::mvDate_DateClick(QDate date)
{
    // The calendar has moved to the date already; when the editor's day is to be selected instead,
    // showOutcome moves it back through selectCurrentDate.
    m_editor->SelectDate(date);
}

// On a day without an entry this creates one, on a day with an entry it asks to delete it, and in
// any other view it does nothing.
void frmMain::mvDate_DblClick()
{
    // The first click has run SelectDate already; the view says what to do.
    if (m_editor->view() == EntryView::NoEntry)
        createClicked();
    else if (m_editor->view() == EntryView::Entry)
        deleteClicked();
}

void frmMain::mnuConfigAutoCreate_Click()
{
    // The item is checkable: Qt has flipped the check mark already.
    m_editor->setAutoCreate(mnuConfigAutoCreate->isChecked());
}

}  // namespace vorendel::diary
