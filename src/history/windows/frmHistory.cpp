/*
 * Lists the versions of one day and shows the selected one's text. The constructor fills the list
 * from m_versions, and each change of row goes to showChosenVersion, which sets the text and
 * decides whether the restore button works. That button emits the version's bytes and closes the
 * dialog; the dialog itself writes nothing.
 */
#include "history/windows/frmHistory.h"

#include "diary/EntryFiles.h"
#include "output/Placeholders.h"
#include "output/WeekdayNames.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorendel::history {

namespace {

// The texts show each line end as one line break.
QString shownLines(QString text)
{
    // The pair must go first: otherwise "a\r\nb" would become "a\n\nb", with an empty line
    // between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

frmHistory::frmHistory(QDate day, std::vector<Version> versions, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_day(day), m_versions(std::move(versions))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("履歴"));
    lstVersions = new QListWidget(this);
    lstVersions->setObjectName(QStringLiteral("lstVersions"));
    lstVersions->setAccessibleName(QStringLiteral("版"));
    txtVersion = new QPlainTextEdit(this);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    txtVersion->setAccessibleName(QStringLiteral("選んだ版"));
    txtVersion->setReadOnly(true);
    btnRestore = new QPushButton(QStringLiteral("この版に戻す(&R)"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnClose = new QPushButton(QStringLiteral("閉じる"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter restores nothing by itself: a version is given back only by its button.
    btnRestore->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto *panes = new QHBoxLayout;
    panes->addWidget(lstVersions, 1);
    panes->addWidget(txtVersion, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);
    resize(720, 420);

    // Rows follow the order of m_versions, so a row number is also the index of its version.
    // Sorting or filtering the list alone would show and restore the wrong one.
    for (const Version &version : m_versions)
        lstVersions->addItem(versionLine(version, m_day));
    connect(lstVersions, &QListWidget::currentRowChanged, this, &frmHistory::showChosenVersion);
    connect(btnRestore, &QPushButton::clicked, this, &frmHistory::btnRestore_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    if (!m_versions.empty())
        lstVersions->setCurrentRow(0);
    // With no versions no row is selected and no signal comes, so this call is what disables the
    // restore button.
    showChosenVersion();
}

QString frmHistory::versionLine(const Version &version, QDate day)
{
    QString line = version.time.toString(QStringLiteral("yyyy/MM/dd HH:mm")) + QStringLiteral("　") + version.message;
    // A deletion has no bytes to read a title from, so its line ends after the message.
    if (!version.deleted) {
        // Static, so the names are fetched once, at the first line that needs them.
        static const output::WeekdayNames names = output::pageWeekdayNames();
        line += QStringLiteral("　") +
                output::titleAsPageShows(diary::entryFromFileBytes(version.bytes).Title, day, names);
    }
    return line;
}

QString frmHistory::versionText(const Version &version)
{
    if (version.deleted)
        return {};
    const diary::Entry entry = diary::entryFromFileBytes(version.bytes);
    // Title "A" and body "b\r\nc" show as three lines: A, b, c.
    return shownLines(entry.Title + u'\n' + entry.Body);
}

void frmHistory::showChosenVersion()
{
    const int row = lstVersions->currentRow();
    // The row is -1 when nothing is selected; both uses below test this flag before they index the
    // vector.
    const bool chosen = row >= 0 && row < static_cast<int>(m_versions.size());
    txtVersion->setPlainText(chosen ? versionText(m_versions[static_cast<size_t>(row)]) : QString());
    btnRestore->setEnabled(chosen && !m_versions[static_cast<size_t>(row)].deleted);
}

void frmHistory::btnRestore_Click()
{
    const int row = lstVersions->currentRow();
    // The same conditions that enable the button, tested again before the index is used.
    if (row < 0 || row >= static_cast<int>(m_versions.size()) || m_versions[static_cast<size_t>(row)].deleted)
        return;
    // The stored bytes go out, not the shown text, whose line ends were changed. Emitted before
    // accept(), so directly connected slots run before the dialog closes.
    emit restoreRequested(m_day, m_versions[static_cast<size_t>(row)].bytes);
    accept();
}

}  // namespace vorendel::history
