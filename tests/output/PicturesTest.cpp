/*
 * Drives the diary's picture handling from end to end: copying a file into the set, finding its
 * marker in a body, showing it on the month page and publishing it over FTP or SFTP. The tests
 * share one program state on a fresh temporary folder, which init() builds and cleanup() takes
 * down. A test first puts files and entries into the set folder, starts a server if it publishes,
 * and then calls openWindow(), which hands the server's login to the window. Actions are triggered
 * through the real menu, and results are read back from the set folder, the server's folder and
 * log, the upload record and the status window.
 */
#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/PictureCopies.h"
#include "diary/PictureMarkers.h"
#include "diary/windows/frmMain.h"
#include "output/MonthPageRenderer.h"
#include "output/PagePictures.h"
#include "settings/SiteSettings.h"
#include "support/FtpServer.h"
#include "support/HistoryOpening.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedUploader.h"
#include "support/SshServer.h"
#include "support/TempFolder.h"
#include "upload/Uploader.h"
#include "upload/windows/UploadCommand.h"
#include "upload/windows/frmSendState.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

#include <sys/stat.h>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::FtpServer;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::SshServer;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
namespace fs = std::filesystem;

namespace {

// Two months, so that a publication has two pages. April 3 also fixes the names the tests expect:
// month folder 200404 and picture names that begin with "3-".
const QDate March5(2004, 3, 5);
const QDate April3(2004, 4, 3);

// Reads the literals as UTF-8 and gives a QStringList, so that QCOMPARE can compare a whole
// sequence, order and length included.
QStringList texts(std::initializer_list<const char *> lines)
{
    QStringList list;
    for (const char *line : lines)
        list.append(QString::fromUtf8(line));
    return list;
}

// Encodes a one-colour image in memory and returns a complete file of that format. The width and
// height are therefore in the file's own header, where the page code has to find them; a different
// size also gives different bytes.
QByteArray pictureBytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// Builds the line the upload record should hold for one file: name, space, SHA-256 in hex, CRLF.
// The hash is taken from the file as it is on disk at the time of the call, so call this after the
// run that writes or sends the file.
QByteArray recordLine(const fs::path &setFolder, const std::string &name)
{
    return QByteArray(name.c_str()) + ' ' +
           QCryptographicHash::hash(readFileBytes(setFolder / name), QCryptographicHash::Sha256).toHex() + "\r\n";
}

// The command lines of the server's log that begin with word, in order.
QStringList commandsStarting(const QStringList &commands, const QString &word)
{
    // Callers pass the word with its trailing space, as "RNTO ", so that the whole command name
    // has to match.
    QStringList found;
    for (const QString &command : commands)
        if (command.startsWith(word))
            found.append(command);
    return found;
}

// Where each request of sftp-server's log that begins with word went: the
// text between the last pair of quotes of the line, the folder prefix
// (the server user's home) taken off.
QStringList sftpTargets(const QByteArray &log, const QByteArray &word, const QByteArray &prefix)
{
    // A rename line holds two quoted paths and the last one is where the file ended up, which is
    // why the search runs from the end of the line.
    QStringList found;
    for (const QByteArray &line : log.split('\n')) {
        if (!line.startsWith(word))
            continue;
        // Cuts at the closing quote, which also drops what follows it; the next step takes what
        // stands after the last quote left. So mkdir name "/h/www/200404" mode 0777 first becomes
        // mkdir name "/h/www/200404, then /h/www/200404, and with the prefix /h/ the result is
        // www/200404.
        const QByteArray quoted = line.left(line.lastIndexOf('"'));
        QByteArray target = quoted.mid(quoted.lastIndexOf('"') + 1);
        // The prefix has to end in a slash, or the results would begin with one. A target outside
        // the prefix stays whole and so shows up in the comparison.
        if (target.startsWith(prefix))
            target.remove(0, prefix.size());
        found.append(QString::fromUtf8(target));
    }
    return found;
}

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// treats the _data slot as the row table of its namesake. The helpers stand under plain private so
// that they are not taken for tests.
class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, and before each row of a data-driven one, so no picture number,
    // record or page is carried over. No window or server is made here, because tests first fill
    // the set folder and choose their server.
    void init()
    {
        m_folder = std::make_unique<TempFolder>();
        m_state = {};
        m_state.ProgramFolder = m_folder->path();
        m_state.SetName = QString::fromUtf8("日記帳");
        m_state.SetFolder = m_folder->path() / m_state.SetName.toStdString();
        fs::create_directories(m_state.SetFolder);
        // The three formats are short so that a test can compare a page in full. They exercise the
        // month heading, the day, title and body of an entry, and the link to the next month,
        // which is 200405.html on the page of April 2004.
        m_state.FormatSettings.Header = QStringLiteral("<h1>%Y/%M</h1>\r\n");
        m_state.FormatSettings.Loop = QStringLiteral("<p>%D %T %S</p>\r\n");
        m_state.FormatSettings.Footer = QStringLiteral("<a href=\"%N\">next</a>\r\n");
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    // Runs after a failed test too. The order matters: the window goes first because it was built
    // on m_state and the prompts and may still be tied to a server, and m_folder goes last because
    // the set folder lies inside it. Deleting the window deletes the wiring as well, so m_wiring
    // must not be used again until openWindow() sets it.
    void cleanup()
    {
        m_window.reset();
        m_server.reset();
        m_sshServer.reset();
        // A set m_userHome is the sign that the test replaced HOME. The old value is put back
        // before the temporary home is deleted, so HOME does not name a folder that is gone.
        if (m_userHome) {
            qputenv("HOME", m_home);
            m_userHome.reset();
        }
        m_folder.reset();
    }

    // The original is copied byte for byte under the day's first free
    // number, its ending in lower case, into a month folder for its owner.
    void picturesAreCopiedUnderTheFirstFreeNumber()
    {
        // The source has an ending in capitals, so the expected 3-1.png shows the change to lower
        // case. The source itself must still be there afterwards: the picture is copied, not
        // moved.
        const QByteArray png = pictureBytes(4, 3, "PNG");
        tests::writeFileBytes(m_folder->path() / "Holiday.PNG", png);
        const Result<QString> first = diary::copyPictureIntoSet(m_state.SetFolder, April3, m_folder->path() / "Holiday.PNG");
        QVERIFY(first.ok());
        QCOMPARE(first.value(), QStringLiteral("200404/3-1.png"));
        QCOMPARE(readFileBytes(m_state.SetFolder / "200404" / "3-1.png"), png);
        QCOMPARE(readFileBytes(m_folder->path() / "Holiday.PNG"), png);
        struct stat info {};
        QCOMPARE(::stat((m_state.SetFolder / "200404").c_str(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);

        // Number 2 has a page copy but no original, and it still counts as taken: the next picture
        // becomes 3-3, not 3-2. Otherwise a new picture could be shown through the page copy of
        // another one.
        tests::writeFileBytes(m_state.SetFolder / "200404" / "3-2.page.jpg", "a page copy");
        const Result<QString> third = diary::copyPictureIntoSet(m_state.SetFolder, April3, m_folder->path() / "Holiday.PNG");
        QVERIFY(third.ok());
        QCOMPARE(third.value(), QStringLiteral("200404/3-3.png"));

        // When the source cannot be read, the failure names the source path and not the place it
        // would have been copied to.
        const Result<QString> missing = diary::copyPictureIntoSet(m_state.SetFolder, April3, m_folder->path() / "none.png");
        QVERIFY(!missing.ok());
        QCOMPARE(missing.failure().path, m_folder->path() / "none.png");
    }

    // Rows for the test of the same name. The two lists run in parallel: a marker without alt text
    // still adds an empty string, and a body with no valid marker leaves both lists empty.
    void markersAreFoundOnlyInTheirOwnForm_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("altTexts");
        QTest::newRow("plain") << QString::fromUtf8("前[[画像:200404/3-1.jpg]]後") << texts({"200404/3-1.jpg"})
                               << QStringList{QString()};
        // Quotes in the alt text come back as typed. They are escaped when the page is written,
        // not when the marker is read.
        QTest::newRow("alt text") << QString::fromUtf8("[[画像:200404/3-2.png|海と\"空\"]]")
                                  << texts({"200404/3-2.png"}) << QStringList{QString::fromUtf8("海と\"空\"")};
        // A path that climbs out with ".." and an absolute path are both left as ordinary text, so
        // a body cannot make the page or the upload refer to a file outside the set.
        QTest::newRow("outside the set") << QString::fromUtf8("[[画像:../secret.png]][[画像:/etc/x.png]]")
                                         << QStringList{} << QStringList{};
        QTest::newRow("unknown kind") << QString::fromUtf8("[[画像:200404/3-1.exe]]") << QStringList{} << QStringList{};
        // A marker must end on the line it began on, even when the break falls inside the alt
        // text.
        QTest::newRow("over a line break") << QString::fromUtf8("[[画像:200404/3-1.png|a\r\nb]]") << QStringList{}
                                           << QStringList{};
        QTest::newRow("two") << QString::fromUtf8("[[画像:200404/3-1.gif]] [[画像:200404/3-2.webp|x]]")
                             << texts({"200404/3-1.gif", "200404/3-2.webp"}) << QStringList{QString(), QStringLiteral("x")};
    }

    // Collects path and alt text in the order the markers stand in the body, so a wrong order
    // fails as well as a wrong count.
    void markersAreFoundOnlyInTheirOwnForm()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, altTexts);
        QStringList foundPaths, foundAlts;
        for (const diary::PictureMarker &marker : diary::pictureMarkers(body)) {
            foundPaths.append(marker.path);
            foundAlts.append(marker.altText);
        }
        QCOMPARE(foundPaths, paths);
        QCOMPARE(foundAlts, altTexts);
    }

    // The page's <img> lines, their sizes read from real PNG and JPEG files;
    // a picture wider than the page takes gets its page copy, the original kept.
    void thePageShowsEachPictureWithItsSize()
    {
        // Three cases on one page: a PNG and a JPEG small enough to be shown as they are, and a
        // picture 2400 wide that needs a page copy. The sizes all differ, so a size taken from the
        // wrong file would be noticed.
        fs::create_directories(m_state.SetFolder / "200404");
        tests::writeFileBytes(m_state.SetFolder / "200404" / "3-1.png", pictureBytes(64, 48, "PNG"));
        tests::writeFileBytes(m_state.SetFolder / "200404" / "3-2.jpg", pictureBytes(33, 17, "JPEG"));
        const QByteArray wide = pictureBytes(2400, 600, "PNG");
        tests::writeFileBytes(m_state.SetFolder / "200404" / "3-3.png", wide);
        QVERIFY(diary::SaveEntry(m_state.SetFolder, April3,
                                 {QString::fromUtf8("四月"),
                                  QString::fromUtf8("[[画像:200404/3-1.png]]\r\n[[画像:200404/3-2.jpg|<海>&\"空\"]]\r\n"
                                                    "[[画像:200404/3-3.png|広い]]")})
                    .ok());
        openWindow();
        // HTML出力 makes the missing page copy before the page points at it.
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_window->findChild<QAction *>(QStringLiteral("mnuFileOutput"))->trigger();
        // The whole page is compared, in CP932 bytes. The alt text <海>&"空" must arrive as
        // entities, and the line breaks between markers stay line breaks. The wide picture is
        // linked by its page copy: 2400 x 600 is halved to 1200 x 300, which keeps the
        // proportions.
        QCOMPARE(readFileBytes(m_state.SetFolder / "200404.html"),
                 cp932("<h1>2004/4</h1>\r\n<p>3 四月 "
                       "<img src=\"200404/3-1.png\" width=\"64\" height=\"48\" alt=\"\">\r\n"
                       "<img src=\"200404/3-2.jpg\" width=\"33\" height=\"17\" alt=\"&lt;海&gt;&amp;&quot;空&quot;\">\r\n"
                       "<img src=\"200404/3-3.page.jpg\" width=\"1200\" height=\"300\" alt=\"広い\">"
                       "</p>\r\n<a href=\"200405.html\">next</a>\r\n"));
        QCOMPARE(readFileBytes(m_state.SetFolder / "200404" / "3-3.png"), wide);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        QCOMPARE(output::pictureSize(readFileBytes(m_state.SetFolder / "200404" / "3-3.page.jpg")),
                 (std::optional<output::PictureSize>{{1200, 300}}));
    }

    // A wide picture of another month whose page copy is missing (a picture
    // that came by a sync, say) gets it too: the feed and the index may show
    // any month. A page copy itself is no picture of its own.
    void theMissingPageCopiesOfEveryMonthAreMade()
    {
        // December 2003 is not the month being written, since openWindow() selects April 3, 2004.
        // Its picture is 2400 wide and has no page copy yet.
        fs::create_directories(m_state.SetFolder / "200312");
        tests::writeFileBytes(m_state.SetFolder / "200312" / "24-1.png", pictureBytes(2400, 600, "PNG"));
        // Just as wide as the original above, so only its .page.jpg name can keep it from being
        // scaled again, into 25-1.page.page.jpg.
        tests::writeFileBytes(m_state.SetFolder / "200312" / "25-1.page.jpg", pictureBytes(2400, 600, "JPEG"));
        QVERIFY(diary::SaveEntry(m_state.SetFolder, QDate(2003, 12, 24),
                                 {QString::fromUtf8("冬"), QString::fromUtf8("[[画像:200312/24-1.png]]")})
                    .ok());
        QVERIFY(diary::SaveEntry(m_state.SetFolder, April3, {QString::fromUtf8("四月"), QString()}).ok());
        openWindow();
        m_prompts->answerMessage(QMessageBox::Cancel);
        m_window->findChild<QAction *>(QStringLiteral("mnuFileOutput"))->trigger();
        QCOMPARE(output::pictureSize(readFileBytes(m_state.SetFolder / "200312" / "24-1.page.jpg")),
                 (std::optional<output::PictureSize>{{1200, 300}}));
        QVERIFY(!fs::exists(m_state.SetFolder / "200312" / "25-1.page.page.jpg"));
    }

    // A picture file dropped on the body, as a desktop drops it: copied into
    // the set, its marker where it was dropped, the entry changed.
    void aPictureDroppedOnTheBodyIsCopiedAndMarked()
    {
        // The body has text already, so the test can tell an inserted marker from a replaced body.
        QVERIFY(diary::SaveEntry(m_state.SetFolder, April3, {QString::fromUtf8("四月"), QStringLiteral("ab")}).ok());
        const QByteArray jpeg = pictureBytes(8, 8, "JPEG");
        tests::writeFileBytes(m_folder->path() / "photo.jpeg", jpeg);
        openWindow();
        auto *body = m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
        QVERIFY(body->isEnabled());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString((m_folder->path() / "photo.jpeg").string()))});
        const QPoint at = body->cursorRect(body->textCursor()).center();
        // A drop is preceded by a drag-enter, which the editor has to accept. Both events go to
        // the viewport, since that is the widget of a QPlainTextEdit that receives them. They only
        // point at the mime data, so it must outlive both.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(readFileBytes(m_state.SetFolder / "200404" / "3-1.jpeg"), jpeg);
        QVERIFY2(body->toPlainText().contains(QString::fromUtf8("[[画像:200404/3-1.jpeg]]")),
                 qPrintable(body->toPlainText()));
        // With the marker taken out, exactly "ab" must remain: no text lost and no line break or
        // space added. The place of the marker within the text is not fixed here.
        QCOMPARE(body->toPlainText().remove(QString::fromUtf8("[[画像:200404/3-1.jpeg]]")), QStringLiteral("ab"));
        QVERIFY(m_window->editor().EntryChanged());
    }

    // One run: the picture first (its month folder made on the server), then
    // the pages, then index.html, then atom.xml, as the server's log shows.
    void theSiteIsPublishedInOrderAndEachFileRecorded()
    {
        // The server has to run before openWindow(), which passes on a login only when there is a
        // server to log in to.
        startServer({});
        prepareSite();
        openWindow();
        uploadChanged();
        // RNTO carries the final name, so these lines give the order in which files came into
        // place. The picture appears as 3-1.png without its folder, because the rename is made
        // inside 200404.
        const QStringList renames = commandsStarting(m_server->commands(), QStringLiteral("RNTO "));
        QCOMPARE(renames, texts({"RNTO 3-1.png", "RNTO 200403.html", "RNTO 200404.html", "RNTO index.html",
                                       "RNTO atom.xml"}));
        QVERIFY(m_server->commands().contains(QStringLiteral("MKD www/200404")));
        QCOMPARE(readFileBytes(m_server->root() / "www" / "200404" / "3-1.png"),
                 readFileBytes(m_state.SetFolder / "200404" / "3-1.png"));
        // The record is sorted by name and not by the order of sending: "." sorts before "/", so
        // 200404.html precedes 200404/3-1.png, and atom.xml comes before index.html although it
        // was sent last.
        QCOMPARE(record(), recordLine(m_state.SetFolder, "200403.html") + recordLine(m_state.SetFolder, "200404.html") +
                               recordLine(m_state.SetFolder, "200404/3-1.png") +
                               recordLine(m_state.SetFolder, "atom.xml") + recordLine(m_state.SetFolder, "index.html"));
        // The status window numbers the files in the order of sending, and "!!!" begins a failure
        // line. An absent window gives an empty text, so the checks for the counted lines are what
        // make the check for no "!!!" meaningful.
        QVERIFY2(statusText().startsWith(QStringLiteral("1 / 5: 200404/3-1.png\r\n")), qPrintable(statusText()));
        QVERIFY(statusText().contains(QStringLiteral("\r\n5 / 5: atom.xml\r\n")));
        QVERIFY(!statusText().contains(QStringLiteral("!!!")));
    }

    // The same run over SFTP on OpenSSH: sftp-server's own log shows the
    // month folder made, then each file put in place by its rename in the
    // order of a publication; index.html and atom.xml are the ones that
    // Site.cfg (with an address) has the run write.
    void theSiteIsPublishedInOrderOverSftp()
    {
        m_sshServer = std::make_unique<SshServer>(0, tests::SshService::Sftp, tests::SftpSizes::True,
                                                  tests::SftpLog::Requests);
        const fs::path www = m_sshServer->home() / "www";
        fs::create_directory(www);
        fs::permissions(www, fs::perms::all);
        // The host key is known already, so no box asks for it.
        m_home = qgetenv("HOME");
        // HOME points to a temporary folder for this test, so that the known hosts are the ones
        // written here and not those of the person running it. It has to be set before the upload
        // connects.
        m_userHome = std::make_unique<TempFolder>();
        qputenv("HOME", QByteArray::fromStdString(m_userHome->path().string()));
        fs::create_directories(m_userHome->path() / ".ssh");
        // The [host]:port form is how OpenSSH writes a known host on a port other than the
        // standard one.
        tests::writeFileBytes(m_userHome->path() / ".ssh" / "known_hosts",
                              "[127.0.0.1]:" + QByteArray::number(m_sshServer->port()) + ' ' +
                                  m_sshServer->hostKey() + '\n');
        prepareSite();
        settings::SiteSettings site = settings::shippedSiteSettings();
        site.url = QStringLiteral("https://example.jp/diary/");
        QVERIFY(settings::saveSiteSettings(m_state.SetFolder, site).ok());
        openWindow();
        uploadChanged();

        const QByteArray log = m_sshServer->sftpLog();
        const QByteArray home = QByteArray::fromStdString(m_sshServer->home().string()) + '/';
        QCOMPARE(sftpTargets(log, "rename ", home),
                 texts({"www/200404/3-1.png", "www/200403.html", "www/200404.html", "www/index.html", "www/atom.xml"}));
        QCOMPARE(sftpTargets(log, "mkdir ", home).filter(QStringLiteral("200404")), texts({"www/200404"}));
        // The position is checked first because indexOf gives -1 for a missing line, and -1 would
        // pass the comparison with the first rename.
        const qsizetype made = log.indexOf("mkdir name \"" + home + "www/200404\"");
        QVERIFY2(made >= 0, log.constData());
        QVERIFY2(made < log.indexOf("rename "), log.constData());
        for (const char *name : {"200404/3-1.png", "200403.html", "200404.html", "index.html", "atom.xml"})
            QCOMPARE(readFileBytes(www / name), readFileBytes(m_state.SetFolder / name));
        QVERIFY(readFileBytes(m_state.SetFolder / "index.html") != "<a href=\"200404.html\">4</a>");
        QVERIFY(readFileBytes(m_state.SetFolder / "atom.xml").contains("https://example.jp/diary/200404.html"));
        // No temporary part file may be left, neither beside the month folder nor in it.
        QVERIFY(!fs::exists(www / ".3-1.png.vorendel-part") && !fs::exists(www / "200404" / ".3-1.png.vorendel-part"));
        QCOMPARE(record(), recordLine(m_state.SetFolder, "200403.html") + recordLine(m_state.SetFolder, "200404.html") +
                               recordLine(m_state.SetFolder, "200404/3-1.png") +
                               recordLine(m_state.SetFolder, "atom.xml") + recordLine(m_state.SetFolder, "index.html"));
        QVERIFY2(statusText().startsWith(QStringLiteral("1 / 5: 200404/3-1.png\r\n")), qPrintable(statusText()));
        QVERIFY(statusText().contains(QStringLiteral("\r\n5 / 5: atom.xml\r\n")));
        QVERIFY(!statusText().contains(QStringLiteral("!!!")));
        QVERIFY(m_prompts->messages.empty());
    }

    // A picture changed after it was published is sent again and keeps the
    // mode it has on the server, as a replaced page does.
    void aPictureSentAgainKeepsItsModeOnTheServer()
    {
        startServer({});
        prepareSite();
        openWindow();
        uploadChanged();
        const fs::path published = m_server->root() / "www" / "200404" / "3-1.png";
        // A mode unlikely to come from the server's defaults, so finding it again after the second
        // upload means that it was carried over.
        fs::permissions(published, static_cast<fs::perms>(0604));
        // 30 x 10 instead of 20 x 10: other bytes and so another hash than the one recorded by the
        // first run, which is what makes the picture count as changed.
        const QByteArray changed = pictureBytes(30, 10, "PNG");
        tests::writeFileBytes(m_state.SetFolder / "200404" / "3-1.png", changed);

        uploadChanged();

        QCOMPARE(readFileBytes(published), changed);
        QCOMPARE(static_cast<int>(fs::status(published).permissions() & fs::perms::mask), 0604);
        // The mode is given to the part file, before the rename, so the picture never stands under
        // its public name with the wrong mode.
        QVERIFY(m_server->commands().contains(QStringLiteral("SITE CHMOD 604 .3-1.png.vorendel-part")));
        QVERIFY(record().contains(recordLine(m_state.SetFolder, "200404/3-1.png")));
    }

    // Every upload cut half way: nothing lands, and the page with the
    // picture, the index and the feed are not even tried.
    void aRunCutOffLeavesNoPageThatLinksToAMissingPicture()
    {
        FtpServer::Options options;
        options.cutUpload = true;
        startServer(options);
        prepareSite();
        openWindow();
        uploadChanged();
        const QStringList stores = commandsStarting(m_server->commands(), QStringLiteral("STOR "));
        // Two attempts are expected. The March page has no picture and is still tried after the
        // picture failed; 200404.html, index.html and atom.xml are held back because they depend
        // on what did not arrive.
        QCOMPARE(stores, texts({"STOR .3-1.png.vorendel-part", "STOR .200403.html.vorendel-part"}));
        QVERIFY(!fs::exists(m_server->root() / "www" / "200404.html"));
        QVERIFY(!fs::exists(m_server->root() / "www" / "index.html"));
        // Either no record or an empty one will do. The first half also keeps record() from
        // reading a file that does not exist.
        QVERIFY(!fs::exists(m_state.SetFolder / ".vorendel-uploaded") || record().isEmpty());
    }

    // A server that tells another size than was sent: each file is a
    // failure of its own, with its line, and goes into no record.
    void aFileWhoseSizeOnTheServerDiffersIsNotRecorded()
    {
        FtpServer::Options options;
        options.wrongSize = true;
        startServer(options);
        // One entry without a picture is enough here, so prepareSite() is not used and the failure
        // belongs to the March page.
        QVERIFY(diary::SaveEntry(m_state.SetFolder, March5, {QString::fromUtf8("三月"), QString::fromUtf8("本文")}).ok());
        openWindow();
        uploadChanged();
        // The size is asked for under the page's final name, not under the name of its part file.
        QVERIFY(m_server->commands().contains(QStringLiteral("SIZE 200403.html")));
        QVERIFY2(statusText().contains(QString::fromUtf8("!!!サーバー上の大きさが送ったものと違います(-6)\r\n")),
                 qPrintable(statusText()));
        QVERIFY(!fs::exists(m_state.SetFolder / ".vorendel-uploaded") || record().isEmpty());
    }

private:
    // Call before openWindow(). The folder www is made here because openWindow() names it as the
    // remote folder, and the uploads are expected to land in it.
    void startServer(FtpServer::Options options)
    {
        m_server = std::make_unique<FtpServer>(std::move(options));
        QDir(QString::fromStdString(m_server->root().string())).mkpath(QStringLiteral("www"));
    }

    // March with a page of its own, April with a picture; the index and the feed.
    void prepareSite()
    {
        // Leads to a run of five files: the picture, two month pages, the index and the feed. The
        // month pages are not written here but by the program, from the saved entries. The picture
        // is copied before the April entry is saved, because the marker needs the path the copy
        // was given, 200404/3-1.png.
        QVERIFY(diary::SaveEntry(m_state.SetFolder, March5, {QString::fromUtf8("三月"), QString::fromUtf8("本文")}).ok());
        tests::writeFileBytes(m_folder->path() / "sea.png", pictureBytes(20, 10, "PNG"));
        const Result<QString> picture = diary::copyPictureIntoSet(m_state.SetFolder, April3, m_folder->path() / "sea.png");
        QVERIFY(picture.ok());
        QVERIFY(diary::SaveEntry(m_state.SetFolder, April3, {QString::fromUtf8("四月"), diary::pictureMarker(picture.value())}).ok());
        tests::writeFileBytes(m_state.SetFolder / "index.html", "<a href=\"200404.html\">4</a>");
        tests::writeFileBytes(m_state.SetFolder / "atom.xml", "<feed/>");
    }

    // Call after the set folder is filled and the server, if there is one, has started. The
    // history is waited for before anything else is done, and April 3 is selected last, which
    // makes April 2004 the current month for HTML output.
    void openWindow()
    {
        m_window = std::make_unique<frmMain>(m_state, *m_prompts);
        m_wiring = new app::MainWindowWiring(*m_window, m_state, *m_prompts);
        tests::waitForTheHistoryToOpen(m_wiring->history());
        // Tests without a server skip this and keep the default transfer settings. The login goes
        // to two places, the program's settings and the transfer control, and both must name the
        // same server. The menu item is enabled by hand and the beep is replaced with nothing.
        if (m_server || m_sshServer) {
            const QString url = m_server ? m_server->url() : m_sshServer->url();
            const QString user = m_server ? m_server->user() : m_sshServer->user();
            const QString password = m_server ? m_server->password() : m_sshServer->password();
            m_state.FtpSettings = {true, url, QStringLiteral("www"), user, password, false};
            upload::Uploader &control = m_wiring->transferControl();
            control.setURL(url);
            control.setUserName(user);
            control.setPassword(password);
            m_window->enableUploadChangedMenuItem(true);
            m_wiring->uploadCommand().setBeep([] {});
        }
        QVERIFY(m_window->editor().SelectDate(April3).ok());
        m_window->show();
    }

    // Triggers the menu item and returns once the transfer has ended, so callers may read the
    // server, the record and the status text straight afterwards. May be called again in the same
    // window, as the resend test does.
    void uploadChanged()
    {
        m_window->findChild<QAction *>(QStringLiteral("mnuFileUploadChanged"))->trigger();
        QVERIFY(tests::waitForUploadEnd(m_wiring->transferControl()));
    }

    // The raw bytes, so that comparing them with joined recordLine() results checks order and line
    // ends too.
    QByteArray record() const { return readFileBytes(m_state.SetFolder / ".vorendel-uploaded"); }
    // Empty when no status window has been opened, so that a test then fails on its text check
    // instead of following a null pointer.
    QString statusText() const
    {
        upload::frmSendState *window = m_wiring->uploadCommand().statusWindow().window();
        return window ? window->statusText() : QString();
    }

    // Members are destroyed in reverse order, so even without cleanup() the window would go before
    // the prompts and the state it was built on, and this folder last.
    std::unique_ptr<TempFolder> m_folder;
    // A test starts at most one of the two servers; openWindow() would take the FTP one if both
    // were set.
    std::unique_ptr<FtpServer> m_server;
    std::unique_ptr<SshServer> m_sshServer;
    QByteArray m_home;                      // HOME before a test gave it a folder of its own
    std::unique_ptr<TempFolder> m_userHome;  // with .ssh/known_hosts
    workspace::ProgramState m_state;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<frmMain> m_window;
    app::MainWindowWiring *m_wiring = nullptr;  // a child of the window
};

// Provides the application object that the widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
