/*
 * Edits a set's backup and sync settings and starts a backup by hand. Form_Load fills the controls
 * from the stored settings, or disables them when the backup settings cannot be read. keepSettings
 * and keepSyncSettings parse the typed text, hand a token to the credential store and write the
 * rest. The backup button keeps only the backup settings before it starts the shared run, while OK
 * keeps both kinds and leaves the window open when either fails. The end of a run comes back
 * through backupEnded.
 */
#include "backup/windows/frmBackup.h"

#include "backup/BackupSettings.h"
#include "backup/windows/BackupMessages.h"
#include "backup/windows/BackupRun.h"
#include "credentials/CredentialStore.h"
#include "sync/SyncSettings.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vorendel::backup {

frmBackup::frmBackup(std::filesystem::path setFolder, BackupRun &run, const credentials::CredentialStore *store,
                     ui::Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_setFolder(std::move(setFolder)), m_run(run), m_store(store), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("バックアップと同期"));
    // The controls are null until this has run, so it comes before the connects, and Form_Load,
    // which fills them, comes last.
    buildControls();
    connect(btnBrowse, &QPushButton::clicked, this, &frmBackup::btnBrowse_Click);
    connect(btnBackup, &QPushButton::clicked, this, &frmBackup::btnBackup_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmBackup::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_run, &BackupRun::finished, this, &frmBackup::backupEnded);
    Form_Load();
}

void frmBackup::buildControls()
{
    auto *grid = new QGridLayout(this);
    txtBackupDestination = new QLineEdit(this);
    txtBackupDestination->setObjectName(QStringLiteral("txtBackupDestination"));
    txtBackupDestination->setMinimumWidth(360);
    auto *destinationLabel = new QLabel(QStringLiteral("バックアップ先(&D)"), this);
    destinationLabel->setBuddy(txtBackupDestination);
    btnBrowse = new QPushButton(QStringLiteral("参照(&F)..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    grid->addWidget(destinationLabel, 0, 0);
    grid->addWidget(txtBackupDestination, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);

    spnBackupDays = new QSpinBox(this);
    spnBackupDays->setObjectName(QStringLiteral("spnBackupDays"));
    // The spin box clamps to this range, so a stored interval above MaxBackupDays would show as
    // MaxBackupDays.
    spnBackupDays->setRange(0, MaxBackupDays);
    spnBackupDays->setValue(DefaultBackupDays);
    auto *daysLabel = new QLabel(QStringLiteral("終了時に確認する間隔（日）(&N)"), this);
    daysLabel->setBuddy(spnBackupDays);
    grid->addWidget(daysLabel, 1, 0);
    grid->addWidget(spnBackupDays, 1, 1, Qt::AlignLeft);

    lblLastBackup = new QLabel(this);
    lblLastBackup->setObjectName(QStringLiteral("lblLastBackup"));
    btnBackup = new QPushButton(QStringLiteral("バックアップ(&U)"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    grid->addWidget(lblLastBackup, 2, 0, 1, 2);
    grid->addWidget(btnBackup, 2, 2);

    lblBackupResult = new QLabel(this);
    lblBackupResult->setObjectName(QStringLiteral("lblBackupResult"));
    lblBackupResult->setWordWrap(true);
    lblBackupResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(lblBackupResult, 3, 0, 1, 3);

    txtSyncRemote = new QLineEdit(this);
    txtSyncRemote->setObjectName(QStringLiteral("txtSyncRemote"));
    auto *syncLabel = new QLabel(QStringLiteral("同期先(&S)"), this);
    syncLabel->setBuddy(txtSyncRemote);
    grid->addWidget(syncLabel, 4, 0);
    grid->addWidget(txtSyncRemote, 4, 1, 1, 2);
    chkSyncAtOpenClose = new QCheckBox(QStringLiteral("開くときと閉じるときに同期する(&O)"), this);
    chkSyncAtOpenClose->setObjectName(QStringLiteral("chkSyncAtOpenClose"));
    grid->addWidget(chkSyncAtOpenClose, 5, 1, 1, 2);
    // toggled also fires when code changes the box, so Form_Load has to set m_syncChoiceMade after
    // its setChecked.
    connect(chkSyncAtOpenClose, &QCheckBox::toggled, this, [this] { m_syncChoiceMade = true; });

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 6, 0, 1, 3);
}

void frmBackup::Form_Load()
{
    const Result<BackupSettings> settings = readBackupSettings(m_setFolder);
    if (!settings) {
        // Nothing can be kept or backed up without the set's history.
        lblLastBackup->setText(lastBackupText(std::nullopt));
        lblBackupResult->setText(backupFailureText(settings.failure()));
        // btnOK_Click takes this field's disabled state as the sign that nothing was loaded, and
        // then closes without writing anything.
        txtBackupDestination->setEnabled(false);
        btnBrowse->setEnabled(false);
        spnBackupDays->setEnabled(false);
        btnBackup->setEnabled(false);
        txtSyncRemote->setEnabled(false);
        chkSyncAtOpenClose->setEnabled(false);
        return;
    }
    txtBackupDestination->setText(settings.value().destination);
    spnBackupDays->setValue(settings.value().backupDays);
    lblLastBackup->setText(lastBackupText(settings.value().lastBackup));
    if (const Result<sync::SyncSettings> syncSettings = sync::readSyncSettings(m_setFolder)) {
        txtSyncRemote->setText(syncSettings.value().remote);
        // Ask and Never both show as an unticked box; m_syncChoiceMade is what tells them apart
        // when the choice is written back.
        chkSyncAtOpenClose->setChecked(syncSettings.value().atOpenClose == sync::SyncAtOpenClose::Always);
        // Replaces whatever the toggled handler has just set. A stored Never gives true, so OK
        // writes Never again; a stored Ask gives false and stays Ask until the box is clicked.
        m_syncChoiceMade = syncSettings.value().atOpenClose != sync::SyncAtOpenClose::Ask;
    }
    // The run outlives a single showing of its state here: a backup may already be going when the
    // window opens, and backupEnded then enables the button again.
    if (m_run.running()) {
        btnBackup->setEnabled(false);
        lblBackupResult->setText(backupRunningText());
    }
}

void frmBackup::btnBrowse_Click()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("バックアップ先"), txtBackupDestination->text());
    // The dialog gives an empty string when it is cancelled, and the typed destination then stays.
    if (!folder.isEmpty())
        txtBackupDestination->setText(folder);
}

Status frmBackup::keepSettings()
{
    const QString typed = txtBackupDestination->text().trimmed();
    // Stays empty when the field is blank, so writeBackupSettings is given no destination; blank
    // text is not a parse failure.
    std::optional<Destination> destination;
    if (!typed.isEmpty()) {
        Result<Destination> parsed = parseDestination(typed);
        if (!parsed)
            return parsed.failure();
        destination = parsed.value();
    }
    if (destination && destination->token) {
        // The token goes to the keyring, never into the git config.
        if (!m_store)
            return problemFailure(Problem::Keyring);
        // The token is stored before the settings are written. If that fails, the settings are
        // left as they were and the field still holds the typed text for another try.
        if (Status kept = m_store->write(backupTokenKey(m_setFolder), *destination->token); !kept)
            return kept;
        // Cleared so that writeBackupSettings below receives the destination without its token.
        destination->token.reset();
        // The field takes the url in place of the text that held the token, so the next call
        // parses the url alone.
        txtBackupDestination->setText(destination->url);
    }
    return writeBackupSettings(m_setFolder, destination, spnBackupDays->value(), QDateTime::currentDateTimeUtc());
}

// Follows the steps of keepSettings for the sync remote, with the token stored under
// sync::syncTokenKey.
Status frmBackup::keepSyncSettings()
{
    const QString typed = txtSyncRemote->text().trimmed();
    std::optional<Destination> remote;
    if (!typed.isEmpty()) {
        Result<Destination> parsed = parseDestination(typed);
        if (!parsed)
            return parsed.failure();
        remote = parsed.value();
    }
    if (remote && remote->token) {
        // As for the backup: the token goes to the keyring, never into the git config.
        if (!m_store)
            return problemFailure(Problem::Keyring);
        if (Status kept = m_store->write(sync::syncTokenKey(m_setFolder), *remote->token); !kept)
            return kept;
        remote->token.reset();
        txtSyncRemote->setText(remote->url);
    }
    // An untouched box with no earlier choice writes Ask, even when a remote was typed. Ticking
    // the box and clearing it again counts as a choice and writes Never.
    sync::SyncAtOpenClose choice = sync::SyncAtOpenClose::Ask;
    if (m_syncChoiceMade)
        choice = chkSyncAtOpenClose->isChecked() ? sync::SyncAtOpenClose::Always : sync::SyncAtOpenClose::Never;
    return sync::writeSyncSettings(m_setFolder, remote, choice);
}

void frmBackup::btnBackup_Click()
{
    // start() takes no destination, so what was typed has to be stored first; when that fails, no
    // backup is started and the reason shows in the result label.
    if (Status kept = keepSettings(); !kept) {
        lblBackupResult->setText(backupFailureText(kept.failure()));
        return;
    }
    // Disabled before the start, so that the enabling in backupEnded comes after it.
    btnBackup->setEnabled(false);
    lblBackupResult->setText(backupRunningText());
    m_run.start();
}

// Runs at the end of a backup on m_run whether or not this window started it.
void frmBackup::backupEnded(const Status &outcome)
{
    btnBackup->setEnabled(true);
    lblBackupResult->setText(outcome ? backupDoneText() : backupFailureText(outcome.failure()));
    // The outcome carries no time, so the label is read anew from the stored settings.
    showLastBackup();
}

void frmBackup::showLastBackup()
{
    // When the settings cannot be read, the label keeps its earlier text.
    if (const Result<BackupSettings> settings = readBackupSettings(m_setFolder))
        lblLastBackup->setText(lastBackupText(settings.value().lastBackup));
}

void frmBackup::btnOK_Click()
{
    if (txtBackupDestination->isEnabled()) {
        // The two writes are separate: if the sync settings fail after this, the backup settings
        // are already kept, and a further OK writes them once more.
        if (Status kept = keepSettings(); !kept) {
            m_prompts.message(this, backupSettingsNotKeptMessage(kept.failure()));
            return;
        }
        if (Status kept = keepSyncSettings(); !kept) {
            m_prompts.message(this, syncSettingsNotKeptMessage(kept.failure()));
            return;
        }
    }
    accept();
}

}  // namespace vorendel::backup
