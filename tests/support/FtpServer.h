#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>

namespace vorendel::tests {

// A real FTP server (pyftpdlib) on 127.0.0.1 and a free port, serving a
// temporary root folder to one user of the test's own. Ended, by its process
// id, when the object goes; it also ends by itself when the test dies.
class FtpServer {
public:
    struct Options {
        QString user = QStringLiteral("diarist");
        QString password = QStringLiteral("s3cret pass");
        // Folders under the root (made by the server object) that the user may
        // not enter, list or write to: a CWD there is refused with 550.
        QStringList refusedFolders;
        // Where the server stops answering: a command word it never answers
        // ("CWD", "STOR", ...), or "greeting", "data-unaccepted",
        // "data-unread", "226" (see ftp_server.py). Empty: it always answers.
        QString silentAt;
        // Commands answered with 502, e.g. "EPSV" so that the client falls
        // back to PASV.
        QStringList refusedCommands;
        // Accepts connections and never sends a byte: not even a greeting.
        bool silent = false;
        // Says the first line on a new connection and each next one after a
        // line it receives, then nothing more (its silentAt phase is
        // "script"): e.g. a greeting and the yes to AUTH TLS, so the TLS
        // handshake meets the silence.
        QStringList sayThenSilent;
        // Listens, but its queue of connections waiting to be accepted is
        // full, so the system drops every new attempt: connecting never
        // completes.
        bool unconnectable = false;
        // Ends the data connection of every upload after its first bytes
        // and answers 426: a transfer broken half way, its part left there.
        bool cutUpload = false;
        // A folder under the root (made by the server object) where every
        // session starts; the rest of the root stays reachable, so "../x"
        // leads out of it.
        QString loginFolder;
        // The address its PASV replies name instead of its own (127.0.0.1).
        QString passiveAddress;
        // Refuses SITE CHMOD with 550, as a server that lets nobody change modes.
        bool refusesChmod = false;
        // A server without MLST: the modes of pages are read from their LIST lines.
        bool withoutMlst = false;
        // Answers SIZE with one byte more than the file holds.
        bool wrongSize = false;
    };

    FtpServer();
    explicit FtpServer(Options options);
    ~FtpServer();
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    std::filesystem::path root() const { return m_root.path().toStdString(); }
    int port() const { return m_port; }
    QString url() const;  // "ftp://127.0.0.1:<port>"
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }

    // Every command the server has received so far, in order, as the client
    // sent it; a PASS line is logged as "PASS" alone.
    QStringList commands() const;

    // Whether the server has gone silent at its silentAt phase, waiting up
    // to the given time for it to say so.
    bool wentSilent(int waitMs = 2000);

private:
    QString commandLogPath() const;

    Options m_options;
    QTemporaryDir m_root;
    QTemporaryDir m_work;  // the command log, outside what the client can reach
    QProcess m_process;
    int m_port = 0;
    bool m_wentSilent = false;
};

}  // namespace vorendel::tests
