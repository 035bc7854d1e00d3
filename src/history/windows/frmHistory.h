#pragma once

#include "history/Versions.h"

#include <QDate>
#include <QDialog>

#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vorendel::history {

// The 履歴 window: every version of one day's entry, newest first, with the
// chosen one's text beside the list, read-only. この版に戻す hands the
// chosen version's bytes back and closes the window; a version that
// removed the entry has nothing to give back. Escape and 閉じる close it.
class frmHistory final : public QDialog {
    Q_OBJECT
public:
    frmHistory(QDate day, std::vector<Version> versions, QWidget *parent = nullptr);

    // "2004/04/03 12:34　2004年4月3日の日記を変更　4月3日(土曜日)の日記": the
    // title as the day's page shows it, as the search hits show titles.
    static QString versionLine(const Version &version, QDate day);
    // The title line, then the body, as the version holds them.
    static QString versionText(const Version &version);

signals:
    void restoreRequested(QDate day, const QByteArray &bytes);

private:
    void showChosenVersion();
    void btnRestore_Click();

    QDate m_day;
    std::vector<Version> m_versions;
    QListWidget *lstVersions = nullptr;
    QPlainTextEdit *txtVersion = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnClose = nullptr;
};

}  // namespace vorendel::history
