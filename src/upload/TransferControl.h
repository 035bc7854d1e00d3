#pragma once

#include "upload/FtpClient.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace vorendel::upload {

class TrustQuestions;

// The FTP client of the uploader: one request at a time, run from the
// event loop of the thread the control lives on (the uploader's worker),
// reporting its progress as states. Passive mode; binary transfers. Calls
// into libcurl may block that thread (libcurl 7.88 waits for the answer to
// an upload and for the answer to QUIT with the thread blocked, and the
// certificate probe blocks for up to the connect time-out); the windows
// live on another thread and never wait for it.
//
// Requests:
//  - ChangeDirectory: logs in when no connection is open and selects the
//    directory (relative to the login directory, or absolute when it starts
//    with "/"). An empty directory selects the login directory. A change
//    that fails, e.g. a directory the server refuses, ends with Error and
//    leaves the login directory selected. The connection stays open.
//  - SendFile: stores the local file under the remote name in the directory
//    the last change selected, on that request's connection when it is
//    still open. The connection is closed after a SendFile, so every
//    upload's report ends with Disconnecting and Disconnected.
//  Names reach the server in UTF-8, exactly as given.
//
// URL forms (see parseServer): "ftp://host[:port]" or a bare "host[:port]"
// (plain FTP), "ftpes://" (FTP with TLS demanded before the login, on the
// control and the data connection, never falling back to clear text),
// "ftps://" (implicit TLS), "sftp://" (SSH file transfer; see below).
// Blanks around it are ignored, and a path or user part in it is not used.
// start checks it. The password goes to libcurl only, never into a URL, a
// failure's reason or a log.
//
// States, emitted on the control's thread from its event loop (never during
// start), by number: 1 resolving, 2 resolved, 3 connecting, 4 connected
// (the server's greeting arrived), 5 sending the request, 6 request sent, 7
// receiving the response, 8 response received, 9 disconnecting, 10
// disconnected, then the request ends with 12 (completed) or 11 (error;
// lastOutcome() says why), and requestEnded follows. When 11 or 12 arrives,
// running() is already false. A new connection starts at 1, a reused one at 5:
//   change on a new connection  1 2 3 4 5 6 7 8 12
//   SendFile after it           5 6 7 8 9 10 12
//   refused change              1 2 3 4 5 6 7 8 11
//   wrong password              1 2 3 4 5 9 10 11
//   nobody listening            1 2 3 11
// SFTP gives the same sequences: its host key stands for the greeting (4),
// the login starts once the key is accepted (5), and a change of directory
// is the listing of the directory, which fails for a directory that is
// missing. A SendFile stores the page under a temporary name, then removes
// the old page and renames the new one over it (the SFTP servers of OpenSSH
// will not rename over a file), so the page is missing for one round trip only.
// The temporary file is given the mode of the page it replaces before the
// rename (FTP: read from MLST's UNIX.mode fact when FEAT offers MLST, else
// from the page's LIST line, and set by SITE CHMOD; SFTP: read from the CD's
// listing, or for a file in a folder of the directory, such as a picture in
// its month folder, from that folder's listing, set by chmod); these
// questions add no states, and a page that
// landed without that mode is told by pageModeNotKept. A new page keeps the
// server's mode. Once renamed, the page's size on the server (FTP: SIZE;
// SFTP: a stat on the same connection, within the same states) is checked
// against what was sent; another size ends the SEND with 11 (code -6), the
// page in place. A PASV reply's address is never used: the data connection
// goes to the host of the control connection.
//
// A SendFile that fails once part of the page is on the server (a transfer
// cut off, a refused FTP rename) removes the temporary file on a connection
// of its own, showing no states, before the request ends with 11.
//
// SFTP host keys are checked against $HOME/.ssh/known_hosts, hashed names
// included. A key it does not list is put to the questions of setTrust
// (without them it is refused, code HostKeyNotTrusted); one the person
// accepts is added to the file as one line, nothing else in it changed. A
// key other than the one listed is refused without a question (code
// HostKeyChanged). The login uses the password when one is set; without
// one, the SSH agent and the key files ~/.ssh/id_ed25519, id_ecdsa and
// id_rsa that need no passphrase.
class TransferControl final : public FtpClient {
    Q_OBJECT

public:
    explicit TransferControl(QObject *parent = nullptr);
    ~TransferControl() override;

    // Returns the failure when the request cannot start (no host, a URL
    // libcurl rejects, a missing local file, a request still running); no
    // state is emitted then.
    Status start(const ServerLogin &server, const TransferOperation &operation) override;
    bool running() const override;

    // The failure of the last request that ended with state 11, or success
    // when it succeeded. Success again when a request starts.
    Status lastOutcome() const override;

    // Time-outs for connecting (and the server's greeting and login) and for
    // a server that stops answering during a request. 30 s each by default.
    void setTimeouts(std::chrono::seconds connect, std::chrono::seconds stall);

    // sftp://: an unknown host key is put to questions as well, see above.
    // ftpes:// and ftps://: a certificate that does not verify is put to
    // questions (during start, before the password is sent); one the
    // person trusts is pinned in pinsFile and from then on only its public
    // key is accepted, a changed key ending the request (code 90) without a
    // question. A pin that cannot be written is reported to questions and
    // holds until the program ends. Without this call such a certificate is
    // refused (code 60).
    // questions are asked on the control's thread, which waits for the
    // answer; they must outlive the control's requests.
    void setTrust(TrustQuestions *questions, const std::filesystem::path &pinsFile);

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

}  // namespace vorendel::upload
