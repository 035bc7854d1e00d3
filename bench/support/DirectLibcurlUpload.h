#pragma once

#include "upload/PageModes.h"
#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorendel::bench {

// The floor of an upload: libcurl called directly in this process, doing
// what the transfer control asks of the server and nothing else. A new
// connection each time (the transfer control ends its own after a SEND),
// passive mode and binary (libcurl's defaults, as there), one CWD to the
// directory as typed; FEAT, then the old page's mode by MLST when the
// server offers it, else by its LIST line; the STOR under the page's
// temporary name, SITE CHMOD to that mode, the RNFR and RNTO over the page
// and its SIZE.
class DirectLibcurlUpload {
public:
    DirectLibcurlUpload(const QString &serverUrl, const QString &user, const QString &password,
                        const QString &directory, std::filesystem::path page)
        : m_page(std::move(page)), m_user(user.toUtf8()), m_password(password.toUtf8()), m_directory(directory)
    {
        const auto server = upload::parseServer(serverUrl);
        if (!server)
            throw std::runtime_error(server.failure().peerText.toStdString());
        m_server = server.value();
        m_name = QString::fromStdString(m_page.filename().string());
        m_directoryUrl = upload::resourceUrl(m_server, directory, QString());
        m_url = upload::resourceUrl(m_server, directory, upload::temporaryPageName(m_name));
    }
    DirectLibcurlUpload(const DirectLibcurlUpload &) = delete;
    DirectLibcurlUpload &operator=(const DirectLibcurlUpload &) = delete;

    void store() const
    {
        std::FILE *file = std::fopen(m_page.c_str(), "rb");
        if (file == nullptr)
            throw std::runtime_error("the page cannot be opened");
        CURL *easy = curl_easy_init();
        QByteArray replies;
        QByteArray listing;
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &keep);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &replies);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &listing);
        // The features.
        Commands features({"*FEAT"});
        curl_easy_setopt(easy, CURLOPT_URL, m_directoryUrl.constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, features.list);
        CURLcode result = curl_easy_perform(easy);
        const QByteArrayList featureLines = linesOf(replies);
        const bool offersMlst = std::any_of(featureLines.begin(), featureLines.end(),
                                            [](const QByteArray &line) { return upload::offersMlst(line); });
        // The old page's mode.
        std::optional<int> mode;
        replies.clear();
        Commands facts({"*OPTS MLST UNIX.mode;", "*MLST " + m_name.toUtf8()});
        const QByteArray listCommand = "LIST " + m_name.toUtf8();
        if (offersMlst) {
            curl_easy_setopt(easy, CURLOPT_POSTQUOTE, facts.list);
        } else {
            curl_easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
            curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, listCommand.constData());
        }
        if (result == CURLE_OK)
            result = curl_easy_perform(easy);
        if (offersMlst) {
            for (const QByteArray &line : linesOf(replies))
                if (!mode)
                    mode = upload::mlstMode(line);
        } else {
            mode = upload::listedPage(listing, m_name).mode;
        }
        // The page, given that mode, renamed over the old one, and its size.
        QByteArrayList after = upload::pageReplacementCommands(m_server, m_directory, m_name, mode);
        after.append("*SIZE " + upload::remoteFileName(m_name).toUtf8());
        Commands replacement(after);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(std::filesystem::file_size(m_page)));
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, replacement.list);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        if (result == CURLE_OK)
            result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        if (result != CURLE_OK)
            throw std::runtime_error(curl_easy_strerror(result));
    }

private:
    // FTP commands as libcurl takes them, for one request.
    struct Commands {
        explicit Commands(const QByteArrayList &commands)
        {
            for (const QByteArray &command : commands)
                list = curl_slist_append(list, command.constData());
        }
        ~Commands() { curl_slist_free_all(list); }
        Commands(const Commands &) = delete;
        Commands &operator=(const Commands &) = delete;
        curl_slist *list = nullptr;
    };

    // The reply's lines, without their CR LF.
    static QByteArrayList linesOf(const QByteArray &replies)
    {
        QByteArrayList lines = replies.split('\n');
        for (QByteArray &line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        return lines;
    }

    static size_t keep(char *bytes, size_t size, size_t count, void *into)
    {
        static_cast<QByteArray *>(into)->append(bytes, static_cast<qsizetype>(size * count));
        return size * count;
    }

    static size_t readFile(char *buffer, size_t size, size_t count, void *file)
    {
        return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
    }

    std::filesystem::path m_page;
    QByteArray m_user;
    QByteArray m_password;
    QString m_directory;
    upload::Server m_server;
    QString m_name;
    QByteArray m_directoryUrl;
    QByteArray m_url;
};

}  // namespace vorendel::bench
