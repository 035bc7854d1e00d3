/*
 * Builds the text of the version box from the program's version and the folder path it is given,
 * leaving it to the caller to show the box.
 */
#include "app/HelpMessages.h"

#include "base/Version.h"

namespace vorendel::app {

ui::Message aboutMessage(const std::filesystem::path &programFolder)
{
    // The path is decoded as UTF-8, which fromStdString expects, and the version as Latin-1.
    return {QStringLiteral("バージョン情報"),
            QStringLiteral("Vorendel ") + QString::fromLatin1(ProgramVersion) +
                QStringLiteral("\r\n日本語の日記ソフト\r\n\r\n"
                               "Vorendel はフリーソフトウェアです。GNU General Public License（GNU 一般公衆利用"
                               "許諾書）バージョン 3、またはそれ以降のバージョンの条件のもとで、再配布や改変が"
                               "できます。無保証です。全文: https://www.gnu.org/licenses/gpl-3.0.html\r\n\r\n"
                               "プログラムフォルダー:\r\n") +
                QString::fromStdString(programFolder.string()),
            QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok};
}

}  // namespace vorendel::app
