#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "output/windows/PreviewCommand.h"
#include "support/OpenerOnPath.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <map>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

const QDate April3(2004, 4, 3);

// Every file and folder below folder, with the bytes of the files.
// The set's files; its history's own folder, which the history's thread
// fills while the window opens, aside.
std::map<std::string, QByteArray> treeOf(const fs::path &folder)
{
    std::map<std::string, QByteArray> tree;
    for (auto item = fs::recursive_directory_iterator(folder); item != fs::recursive_directory_iterator(); ++item) {
        if (item->path().filename() == ".git") {
            item.disable_recursion_pending();
            continue;
        }
        tree[fs::relative(item->path(), folder).string()] =
            item->is_regular_file() ? readFileBytes(item->path()) : QByteArray("<folder>");
    }
    return tree;
}

bool isInside(const fs::path &path, const fs::path &folder)
{
    const std::string relative = fs::relative(path, folder).string();
    return !relative.starts_with("..");
}

}  // namespace

// The main window over a set with April 2004 entries and an April page
// written earlier; the format settings window is opened from its menu and
// its preview button pressed with templates edited but not applied.
class TemplatePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_set = std::make_unique<tests::SetFixture>();
        m_set->state.FormatSettings.Header = QStringLiteral("<h1>%Y/%M</h1>\r\n");
        m_set->state.FormatSettings.Loop = QStringLiteral("<p>%D %T</p>\r\n");
        m_set->state.FormatSettings.Footer = QStringLiteral("<a href=\"%N\">next</a>\r\n");
        QVERIFY(diary::SaveEntry(m_set->setFolder(), April3, {QString::fromUtf8("三日"), QStringLiteral("a\r\nb")}).ok());
        QVERIFY(diary::SaveEntry(m_set->setFolder(), QDate(2004, 4, 10),
                                 {QString::fromUtf8("十日"), QStringLiteral("ten")})
                    .ok());
        m_set->writeFile("200404.html", "the page published earlier");
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
        m_wiring = &m_main->wire();
        m_opened.clear();
        m_wiring->outputCommand().setPageOpener([this](const fs::path &page) {
            m_opened.push_back(page);
            m_openedBytes.push_back(readFileBytes(page));
        });
        QVERIFY(m_main->window->editor().SelectDate(April3).ok());
        m_main->window->show();
    }

    void cleanup()
    {
        m_main.reset();
        m_set.reset();
        m_openedBytes.clear();
    }

    // The preview page holds what HTML出力 writes once the edits are
    // applied; until then the set is untouched, FormatSettings too.
    void preview_rendersTheShownMonthThroughTheUnsavedTemplatesOutsideTheSet()
    {
        const auto before = treeOf(m_set->setFolder());
        const settings::FormatSettings saved = m_set->state.FormatSettings;
        const QString editedLoop = QString::fromUtf8("<h2>%M月%D日 %T</h2>%S\r\n");

        inFormatSettingsWindow([&](QWidget &window) {
            window.findChild<QPlainTextEdit *>(QStringLiteral("txtLoop"))->setPlainText(editedLoop);
            window.findChild<QCheckBox *>(QStringLiteral("optCrLfToBR"))->setChecked(true);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnPreview")), Qt::LeftButton);
        });

        QCOMPARE(m_prompts->messages.size(), 0);
        QCOMPARE(m_opened.size(), size_t(1));
        QCOMPARE(m_opened[0].filename().string(), std::string("200404.html"));
        QVERIFY(!isInside(m_opened[0], m_set->setFolder()));
        QVERIFY(treeOf(m_set->setFolder()) == before);
        QCOMPARE(m_set->state.FormatSettings, saved);
        QCOMPARE(m_openedBytes[0], cp932("<h1>2004/4</h1>\r\n<h2>4月3日 三日</h2>a<BR>b\r\n"
                                         "<h2>4月10日 十日</h2>ten\r\n<a href=\"200405.html\">next</a>\r\n"));

        // The same templates applied, HTML出力 writes the same bytes into the set.
        m_set->state.FormatSettings.Loop = editedLoop;
        m_set->state.FormatSettings.ReturnToBR = true;
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_main->window->findChild<QAction *>(QStringLiteral("mnuFileOutput"))->trigger();
        QCOMPARE(m_set->fileBytes("200404.html"), m_openedBytes[0]);
    }

    // The page's relative links reach what the set folder holds, the pages
    // of other months and a style sheet among them; removing the preview
    // takes the links away and leaves the set as it was.
    void preview_linksReachTheSetFolderAndItsRemovalLeavesTheSetWhole()
    {
        m_set->writeFile("style.css", "p { color: green }");
        m_set->writeFile("200403.html", "March");
        fs::create_directory(m_set->setFolder() / "images");
        writeFileBytes(m_set->setFolder() / "images" / "a.png", "png");
        const auto before = treeOf(m_set->setFolder());

        inFormatSettingsWindow([&](QWidget &window) {
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnPreview")), Qt::LeftButton);
        });

        QCOMPARE(m_opened.size(), size_t(1));
        const fs::path previewFolder = m_opened[0].parent_path();
        QCOMPARE(readFileBytes(previewFolder / "style.css"), QByteArray("p { color: green }"));
        QCOMPARE(readFileBytes(previewFolder / "200403.html"), QByteArray("March"));
        QCOMPARE(readFileBytes(previewFolder / "images" / "a.png"), QByteArray("png"));
        QVERIFY(!fs::is_symlink(m_opened[0]));  // the preview itself, not the page of the set
        QCOMPARE(m_set->fileBytes("200404.html"), QByteArray("the page published earlier"));

        m_main.reset();  // the preview command and its folder go with the window

        QVERIFY(!fs::exists(previewFolder));
        QVERIFY(treeOf(m_set->setFolder()) == before);
    }

    void preview_namesStrayPlaceholdersFirstAndCancelOpensNothing()
    {
        const auto before = treeOf(m_set->setFolder());
        m_prompts->answerMessage(QMessageBox::Cancel);
        inFormatSettingsWindow([&](QWidget &window) {
            window.findChild<QPlainTextEdit *>(QStringLiteral("txtHeader"))->setPlainText(QStringLiteral("<title>%T</title>"));
            window.findChild<QPlainTextEdit *>(QStringLiteral("txtLoop"))->setPlainText(QStringLiteral("<a href=\"%B\">%S</a>"));
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnPreview")), Qt::LeftButton);
        });

        QCOMPARE(m_prompts->messages.size(), 1);
        const ui::Message &box = m_prompts->messages[0];
        QCOMPARE(box.title, QStringLiteral("QH"));
        QCOMPARE(box.text, QString::fromUtf8("次の特殊文字は、その部分では置き換えられず、そのままページに出ます：\r\n"
                                             "  ヘッダ：%T\r\n"
                                             "  ループ部分：%B\r\n"
                                             "[OK]を押すとこのままプレビューを表示します。"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
        QVERIFY(m_opened.empty());
        QVERIFY(treeOf(m_set->setFolder()) == before);
    }

    void preview_withStrayPlaceholdersAndOkStillOpensThePage()
    {
        m_prompts->answerMessage(QMessageBox::Ok);
        inFormatSettingsWindow([&](QWidget &window) {
            window.findChild<QPlainTextEdit *>(QStringLiteral("txtFooter"))->setPlainText(QStringLiteral("%T"));
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnPreview")), Qt::LeftButton);
        });
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_opened.size(), size_t(1));
        QVERIFY(m_openedBytes[0].endsWith("</p>\r\n%T"));
    }

    // Through the desktop's own opener, without xdg-open, the box comes
    // while the format settings window is still open and names the preview.
    void preview_aPageTheDesktopCannotOpenIsNamedInABox()
    {
        const tests::OpenerOnPath noOpener(tests::OpenerOnPath::Missing);
        m_main->make();  // a window whose pages go to the desktop, not to m_opened
        m_wiring = &m_main->wire();
        QVERIFY(m_main->window->editor().SelectDate(April3).ok());
        m_main->window->show();

        bool boxWhileOpen = false;
        inFormatSettingsWindow([&](QWidget &window) {
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnPreview")), Qt::LeftButton);
            boxWhileOpen = QTest::qWaitFor([&] { return m_prompts->messages.size() == 1; });
        });

        QVERIFY(boxWhileOpen);
        const fs::path preview = m_wiring->previewCommand().lastPage();
        QCOMPARE(preview.filename().string(), std::string("200404.html"));
        const ui::Message &box = m_prompts->messages[0];
        QCOMPARE(box.title, QStringLiteral("QH"));
        QCOMPARE(box.text, QString::fromUtf8("ページを開けませんでした。\n") +
                               QString::fromStdString(preview.string()) +
                               QString::fromUtf8("\nブラウザーで開いて下さい。"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY(m_opened.empty());
    }

private:
    // Opens the format settings window from the menu, works in it while it
    // is modal, and closes it with キャンセル.
    void inFormatSettingsWindow(const std::function<void(QWidget &)> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            QVERIFY(window && window->objectName() == QStringLiteral("frmConfig"));
            inside(*window);
            ran = true;
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        m_main->window->findChild<QAction *>(QStringLiteral("mnuConfigFormat"))->trigger();
        QVERIFY(ran);
    }

    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MainWindowFixture> m_main;
    app::MainWindowWiring *m_wiring = nullptr;  // a child of the window
    std::vector<fs::path> m_opened;
    std::vector<QByteArray> m_openedBytes;
};

QTEST_MAIN(TemplatePreviewTest)
#include "TemplatePreviewTest.moc"
