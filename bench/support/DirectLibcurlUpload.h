#pragma once

#include "upload/PageReplacement.h"
#include "upload/ServerUrl.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vorendel::bench {

// The floor of an upload: libcurl called directly in this process, doing
// what the transfer control asks of the server and nothing else. A new
// connection each time (the transfer control ends its own after a SEND),
// passive mode and binary (libcurl's defaults, as there), one CWD to the
// directory as typed, the STOR under the page's temporary name and the
// RNFR and RNTO over the page.
class DirectLibcurlUpload {
public:
    DirectLibcurlUpload(const QString &serverUrl, const QString &user, const QString &password,
                        const QString &directory, std::filesystem::path page)
        : m_page(std::move(page)), m_user(user.toUtf8()), m_password(password.toUtf8())
    {
        const auto server = upload::parseServer(serverUrl);
        if (!server)
            throw std::runtime_error(server.failure().peerText.toStdString());
        const QString name = QString::fromStdString(m_page.filename().string());
        m_url = upload::resourceUrl(server.value(), directory, upload::temporaryPageName(name));
        for (const QByteArray &command : upload::pageReplacementCommands(server.value(), directory, name))
            m_rename = curl_slist_append(m_rename, command.constData());
    }
    ~DirectLibcurlUpload() { curl_slist_free_all(m_rename); }
    DirectLibcurlUpload(const DirectLibcurlUpload &) = delete;
    DirectLibcurlUpload &operator=(const DirectLibcurlUpload &) = delete;

    void store() const
    {
        std::FILE *file = std::fopen(m_page.c_str(), "rb");
        if (file == nullptr)
            throw std::runtime_error("the page cannot be opened");
        CURL *easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.constData());
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(std::filesystem::file_size(m_page)));
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, m_rename);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        if (result != CURLE_OK)
            throw std::runtime_error(curl_easy_strerror(result));
    }

private:
    static size_t readFile(char *buffer, size_t size, size_t count, void *file)
    {
        return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
    }

    std::filesystem::path m_page;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_url;
    curl_slist *m_rename = nullptr;
};

}  // namespace vorendel::bench
