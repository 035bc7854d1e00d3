#include "backup/windows/frmBackup.h"

#include "backup/BackupSettings.h"
#include "backup/windows/BackupMessages.h"
#include "backup/windows/BackupRun.h"
#include "credentials/CredentialStore.h"
#include "ui/Prompts.h"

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

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
}

void frmBackup::Form_Load()
{
    const Result<BackupSettings> settings = readBackupSettings(m_setFolder);
    if (!settings) {
        // Nothing can be kept or backed up without the set's history.
        lblLastBackup->setText(lastBackupText(std::nullopt));
        lblBackupResult->setText(backupFailureText(settings.failure()));
        txtBackupDestination->setEnabled(false);
        btnBrowse->setEnabled(false);
        spnBackupDays->setEnabled(false);
        btnBackup->setEnabled(false);
        return;
    }
    txtBackupDestination->setText(settings.value().destination);
    spnBackupDays->setValue(settings.value().backupDays);
    lblLastBackup->setText(lastBackupText(settings.value().lastBackup));
    if (m_run.running()) {
        btnBackup->setEnabled(false);
        lblBackupResult->setText(backupRunningText());
    }
}

void frmBackup::btnBrowse_Click()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("バックアップ先"), txtBackupDestination->text());
    if (!folder.isEmpty())
        txtBackupDestination->setText(folder);
}

Status frmBackup::keepSettings()
{
    const QString typed = txtBackupDestination->text().trimmed();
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
        if (Status kept = m_store->write(backupTokenKey(m_setFolder), *destination->token); !kept)
            return kept;
        destination->token.reset();
        txtBackupDestination->setText(destination->url);
    }
    return writeBackupSettings(m_setFolder, destination, spnBackupDays->value(), QDateTime::currentDateTimeUtc());
}

void frmBackup::btnBackup_Click()
{
    if (Status kept = keepSettings(); !kept) {
        lblBackupResult->setText(backupFailureText(kept.failure()));
        return;
    }
    btnBackup->setEnabled(false);
    lblBackupResult->setText(backupRunningText());
    m_run.start();
}

void frmBackup::backupEnded(const Status &outcome)
{
    btnBackup->setEnabled(true);
    lblBackupResult->setText(outcome ? backupDoneText() : backupFailureText(outcome.failure()));
    showLastBackup();
}

void frmBackup::showLastBackup()
{
    if (const Result<BackupSettings> settings = readBackupSettings(m_setFolder))
        lblLastBackup->setText(lastBackupText(settings.value().lastBackup));
}

void frmBackup::btnOK_Click()
{
    if (txtBackupDestination->isEnabled()) {
        if (Status kept = keepSettings(); !kept) {
            m_prompts.message(this, backupSettingsNotKeptMessage(kept.failure()));
            return;
        }
    }
    accept();
}

}  // namespace vorendel::backup
