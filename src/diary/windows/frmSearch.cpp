#include "diary/windows/frmSearch.h"

#include "diary/EntryEditor.h"
#include "diary/windows/EntryMessages.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace vorendel::diary {

namespace {

// Hits gathered in the worker reach the window at most this often, apart
// from the first ones, which go at once.
const qint64 BatchMilliseconds = 30;

QListWidgetItem *hitItem(const SearchHit &hit)
{
    auto *item = new QListWidgetItem(searchHitDate(hit.date) + QStringLiteral("　") + shownTitle(hit.title, hit.date) +
                                     u'\n' + hit.excerpt);
    item->setData(Qt::UserRole, hit.date);
    return item;
}

// "#旅行 (12)".
QListWidgetItem *tagItem(const TagCount &tag)
{
    auto *item = new QListWidgetItem(tag.tag + QStringLiteral(" (%1)").arg(tag.days));
    item->setData(Qt::UserRole, tag.tag);
    return item;
}

}  // namespace

frmSearch::frmSearch(std::filesystem::path setFolder, const EntryEditor &editor, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_setFolder(std::move(setFolder)), m_editor(editor)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("検索"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setAccessibleName(QStringLiteral("検索する語"));
    lstHits = new QListWidget(this);
    lstHits->setObjectName(QStringLiteral("lstHits"));
    lstHits->setAccessibleName(QStringLiteral("見つかった日記"));
    lstHits->setWordWrap(false);
    // Every hit is two lines: the list need not measure each one.
    lstHits->setUniformItemSizes(true);
    lstHits->setTextElideMode(Qt::ElideRight);
    // Under the list: how many entries were found, or that none was.
    lblHits = new QLabel(this);
    lblHits->setObjectName(QStringLiteral("lblHits"));
    lstTags = new QListWidget(this);
    lstTags->setObjectName(QStringLiteral("lstTags"));
    lstTags->setAccessibleName(QStringLiteral("タグ"));
    lstTags->setUniformItemSizes(true);
    auto *tagsLabel = new QLabel(QStringLiteral("タグ(&G)"), this);
    tagsLabel->setBuddy(lstTags);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtSearch);
    layout->addWidget(lstHits, 3);
    layout->addWidget(lblHits);
    layout->addWidget(tagsLabel);
    layout->addWidget(lstTags, 1);
    resize(480, 540);

    connect(txtSearch, &QLineEdit::textChanged, this, &frmSearch::startSearch);
    // Enter in the text box goes to the hit the list stands on, the newest at first.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        activateHit(lstHits->currentItem() ? lstHits->currentItem() : lstHits->item(0));
    });
    connect(lstHits, &QListWidget::itemActivated, this, &frmSearch::activateHit);
    connect(lstTags, &QListWidget::itemActivated, this, &frmSearch::pickTag);
    // Each save point of the main window may bring tags or take them away.
    connect(&m_editor, &EntryEditor::stepEnded, this, [this](const EntryOutcome &outcome) {
        if (outcome.entryFilesChanged)
            startTagList();
    });
    startTagList();
}

frmSearch::~frmSearch()
{
    stopSearch();
    stopTagList();
}

// Reading every entry takes a while on a large set: the window opens at
// once and the list fills when the worker is done. A gathering still under
// way when the set changes again is cancelled and started afresh.
void frmSearch::startTagList()
{
    stopTagList();
    m_tagsCancelled.store(false);
    const quint64 generation = ++m_tagGeneration;
    m_tagWorker = std::thread([this, generation, shown = shownEntry()] {
        std::optional<std::vector<TagCount>> tags = setTags(m_setFolder, shown, m_tagsCancelled);
        if (tags)
            QMetaObject::invokeMethod(
                this, [this, generation, tags = std::move(*tags)] { showTags(generation, tags); },
                Qt::QueuedConnection);
    });
}

// Cancelling takes effect at the next entry file, so the wait is short.
void frmSearch::stopTagList()
{
    m_tagsCancelled.store(true);
    if (m_tagWorker.joinable())
        m_tagWorker.join();
}

void frmSearch::showTags(quint64 generation, const std::vector<TagCount> &tags)
{
    if (generation != m_tagGeneration)
        return;
    const QListWidgetItem *chosen = lstTags->currentItem();
    const QString chosenTag = chosen ? chosen->data(Qt::UserRole).toString() : QString();
    lstTags->clear();
    int chosenRow = 0;
    for (const TagCount &tag : tags) {
        if (tag.tag == chosenTag)
            chosenRow = lstTags->count();
        lstTags->addItem(tagItem(tag));
    }
    if (lstTags->count() > 0)
        lstTags->setCurrentRow(chosenRow);
    emit tagsListed();
}

void frmSearch::pickTag(QListWidgetItem *item)
{
    if (!item)
        return;
    txtSearch->setText(item->data(Qt::UserRole).toString());
    txtSearch->setFocus(Qt::OtherFocusReason);
}

void frmSearch::activateHit(QListWidgetItem *item)
{
    if (item)
        emit daySelected(item->data(Qt::UserRole).toDate());
}

std::optional<ShownEntry> frmSearch::shownEntry() const
{
    if (m_editor.view() != EntryView::Entry)
        return std::nullopt;
    return ShownEntry{m_editor.CurrentDate(), m_editor.shownEntry()};
}

void frmSearch::startSearch(const QString &typed)
{
    stopSearch();
    lstHits->clear();
    lblHits->clear();
    const quint64 generation = ++m_generation;
    const QStringList words = searchWords(typed);
    if (words.isEmpty()) {
        emit searchEnded();
        return;
    }
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_worker = std::thread(&frmSearch::runSearch, this, words, shownEntry(), generation, m_cancelled);
}

// Cancelling takes effect at the next entry file, so the wait is short.
void frmSearch::stopSearch()
{
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

// In the worker thread: only the queued calls reach the window.
void frmSearch::runSearch(QStringList words, std::optional<ShownEntry> shown, quint64 generation,
                          std::shared_ptr<std::atomic<bool>> cancelled)
{
    std::vector<SearchHit> pending;
    QElapsedTimer sinceSent;
    bool sentAny = false;
    auto send = [&] {
        QMetaObject::invokeMethod(
            this, [this, generation, hits = std::move(pending)] { addHits(generation, hits); }, Qt::QueuedConnection);
        pending.clear();
        sinceSent.start();
        sentAny = true;
    };
    const bool whole = searchSet(m_setFolder, words, shown, *cancelled, [&](std::vector<SearchHit> hits) {
        pending.insert(pending.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
        if (!sentAny || sinceSent.elapsed() >= BatchMilliseconds)
            send();
    });
    if (!whole)
        return;
    if (!pending.empty())
        send();
    QMetaObject::invokeMethod(this, [this, generation] { endSearch(generation); }, Qt::QueuedConnection);
}

void frmSearch::addHits(quint64 generation, const std::vector<SearchHit> &hits)
{
    if (generation != m_generation)
        return;
    const bool first = lstHits->count() == 0;
    for (const SearchHit &hit : hits)
        lstHits->addItem(hitItem(hit));
    if (first && lstHits->count() > 0)
        lstHits->setCurrentRow(0);
    if (lstHits->count() > 0)
        lblHits->setText(QString::number(lstHits->count()) + QStringLiteral(" 件"));
}

void frmSearch::endSearch(quint64 generation)
{
    if (generation != m_generation)
        return;
    if (lstHits->count() == 0)
        lblHits->setText(QStringLiteral("見つかりません"));
    emit searchEnded();
}

}  // namespace vorendel::diary
