#pragma once

#include "diary/EntrySearch.h"
#include "diary/EntryTags.h"

#include <QDate>
#include <QDialog>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vorendel::diary {

class EntryEditor;

// The search window: the hits of what is typed, updated at each change,
// newest first. The set is searched in a worker thread, so typing goes on
// while it runs; each change cancels the search before it and starts
// another, whose hits arrive month by month. The shown entry is searched
// with its texts as typed, saved or not. Under the list, the number of
// hits so far ("3 件"), or "見つかりません" once a search found none. Enter
// or a double-click on a hit asks the main window to show that day
// (daySelected). Below, the set's tags with the days that carry them, most
// first, gathered in a worker thread of their own as the window opens and
// again after each step of the editor that wrote or removed an entry file,
// so a tag saved in the main window joins the list; the chosen tag stays
// chosen while it is still there. Enter or a double-click on one searches
// for it.
class frmSearch final : public QDialog {
    Q_OBJECT
public:
    frmSearch(std::filesystem::path setFolder, const EntryEditor &editor, QWidget *parent = nullptr);
    ~frmSearch() override;

signals:
    void daySelected(QDate date);
    // Every hit of what is typed now is in the list.
    void searchEnded();
    // The tag list is filled, as the window opens or again after a save.
    void tagsListed();

private:
    void startSearch(const QString &typed);
    void stopSearch();
    void runSearch(QStringList words, std::optional<ShownEntry> shown, quint64 generation,
                   std::shared_ptr<std::atomic<bool>> cancelled);
    void addHits(quint64 generation, const std::vector<SearchHit> &hits);
    void endSearch(quint64 generation);
    void activateHit(QListWidgetItem *item);
    std::optional<ShownEntry> shownEntry() const;
    void startTagList();
    void stopTagList();
    void showTags(quint64 generation, const std::vector<TagCount> &tags);
    void pickTag(QListWidgetItem *item);

    std::filesystem::path m_setFolder;
    const EntryEditor &m_editor;
    QLineEdit *txtSearch = nullptr;
    QListWidget *lstHits = nullptr;
    QLabel *lblHits = nullptr;
    QListWidget *lstTags = nullptr;

    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    // Hits of an earlier search still on their way are dropped.
    quint64 m_generation = 0;

    std::thread m_tagWorker;
    std::atomic<bool> m_tagsCancelled = false;
    // A list gathered before the latest save is dropped.
    quint64 m_tagGeneration = 0;
};

}  // namespace vorendel::diary
