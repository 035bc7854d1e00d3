// FTP.cfg: what is written reads back the same, and the password stays out.
//
// - any bytes as FTP.cfg: a file of six lines or more reads, is written and
//   reads again as the same settings (the password now from the credential
//   store); a shorter one is deleted;
// - settings made from the input (one-line texts, any flags): the file
//   written is exactly the six lines "UseFTP = ON|OFF", URL, directory, user
//   name, an empty line and "AutoUpload = ON|OFF", each ended by CR LF, and
//   reads back as the same settings with the stored password.
#include "settings/FtpSettingsFile.h"
#include "support/FuzzSupport.h"
#include "text/CodePage.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace vorendel;
using namespace vorendel::fuzz;
using settings::FtpSettings;

namespace {

const QString StoredPassword = QStringLiteral("stored secret");

QString describe(const FtpSettings &s)
{
    return QStringLiteral("UseFTP %1 URL \"%2\" Directory \"%3\" UserName \"%4\" Password \"%5\" AutoUpload %6")
        .arg(s.UseFTP)
        .arg(shown(s.URL), shown(s.Directory), shown(s.UserName), shown(s.Password))
        .arg(s.AutoUpload);
}

FtpSettings readBack(const std::filesystem::path &folder, const QString &storedPassword)
{
    FtpSettings settings;
    const settings::FtpSettingsRead read =
        settings::readFtpSettingsFile(folder, settings, [&] { return storedPassword; });
    require(read.fileFound && !read.damaged && !read.passwordFromFile, "a written FTP.cfg reads whole, line 5 empty");
    return settings;
}

void write(const std::filesystem::path &folder, const FtpSettings &settings)
{
    const Status written = settings::writeFtpSettingsFile(folder, settings);
    require(written.ok(), "FTP.cfg can be written", [&] { return described(written.failure()); });
}

QByteArray expectedFile(const FtpSettings &s)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text = (s.UseFTP ? QStringLiteral("UseFTP = ON") : QStringLiteral("UseFTP = OFF")) + crlf + s.URL +
                         crlf + s.Directory + crlf + s.UserName + crlf + crlf +
                         (s.AutoUpload ? QStringLiteral("AutoUpload = ON") : QStringLiteral("AutoUpload = OFF")) + crlf;
    return text::encode(text);
}

void readWriteRead(const QByteArray &bytes, const std::filesystem::path &folder)
{
    const std::filesystem::path path = settings::ftpSettingsPath(folder);
    writeFile(path, bytes);
    FtpSettings first;
    const settings::FtpSettingsRead read = settings::readFtpSettingsFile(folder, first, [] { return StoredPassword; });
    require(read.fileFound, "an FTP.cfg that is there is found");
    if (read.damaged) {
        require(read.deletion.ok() && !std::filesystem::exists(path), "a damaged FTP.cfg is deleted",
                [&] { return QStringLiteral("file [%1]").arg(shown(bytes)); });
        return;
    }
    write(folder, first);
    FtpSettings expected = first;
    expected.Password = StoredPassword;
    const FtpSettings again = readBack(folder, StoredPassword);
    require(again == expected, "read, write, read of FTP.cfg gives the same settings", [&] {
        return QStringLiteral("file [%1]\nexpected %2\ngot %3").arg(shown(bytes), describe(expected), describe(again));
    });
}

void writeRead(FuzzedDataProvider &input, const std::filesystem::path &folder)
{
    FtpSettings made;
    made.UseFTP = input.ConsumeBool();
    made.AutoUpload = input.ConsumeBool();
    made.URL = lineOf(input.ConsumeRandomLengthString());
    made.Directory = lineOf(input.ConsumeRandomLengthString());
    made.UserName = lineOf(input.ConsumeRandomLengthString());
    made.Password = lineOf(input.ConsumeRemainingBytesAsString());
    write(folder, made);
    const QByteArray file = readFile(settings::ftpSettingsPath(folder));
    require(file == expectedFile(made), "FTP.cfg is the six lines, line 5 empty",
            [&] { return QStringLiteral("%1\n%2").arg(describe(made), compared(expectedFile(made), file)); });
    const FtpSettings back = readBack(folder, made.Password);
    require(back == made, "settings written to FTP.cfg read back the same",
            [&] { return QStringLiteral("written %1\nread %2").arg(describe(made), describe(back)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::filesystem::path folder = freshFolder(scratchFolder() / "set");
    readWriteRead(bytesOf(data, size), folder);
    FuzzedDataProvider input(data, size);
    writeRead(input, folder);
    return 0;
}
