/*
 * Turns the program's arguments into a CommandLine record and answers on the terminal those that
 * need no window. parseCommandLine walks the arguments once, left to right, filling the record and
 * noting mistakes in a Problems object. Its result goes to answerOnTerminal, which prints and
 * gives an exit code, or gives nothing so that the caller carries on. Backup and sync requests are
 * only recorded here, not run.
 */
#include "app/CommandLine.h"

#include "base/Version.h"
#include "text/windows/TerminalLanguage.h"

#include <cstdio>
#include <string_view>

namespace vorendel::app {
namespace {

constexpr std::string_view FolderOption = "--folder";
constexpr std::string_view FolderOptionWithValue = "--folder=";

QString argumentText(const char *argument)
{
    return QString::fromLocal8Bit(argument);
}

// Adds a line break after the text. The length comes from the encoded bytes, not from the text: あ
// is one QChar but three bytes in UTF-8.
void writeText(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Remembers the first thing wrong; the rest of the line is still read, for
// --help or --version.
class Problems {
public:
    void add(QString problem)
    {
        // An empty string stands for no problem, so a problem's text must not be empty.
        if (m_first.isEmpty())
            m_first = std::move(problem);
    }
    bool any() const { return !m_first.isEmpty(); }
    const QString &first() const { return m_first; }

private:
    QString m_first;
};

// Serves both spellings of the option. The value goes into the path as bytes, not through QString,
// so on Linux a folder name the locale cannot decode is kept as typed. With --folder a --folder=b,
// a stays and the repeat is reported.
void takeFolder(CommandLine &line, std::string_view value, Problems &problems)
{
    if (line.folder)
        problems.add(QStringLiteral("--folder given twice"));
    else if (value.empty())
        problems.add(QStringLiteral("--folder needs a folder"));
    else
        line.folder = std::filesystem::path(std::string(value));
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char *const *argv)
{
    CommandLine line;
    Problems problems;
    // Starts at 1 because argv[0] is the program's own name. A branch that takes a value moves i
    // past it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == FolderOption) {
            // The next argument is the value whatever it looks like: --folder --help names a
            // folder called --help and asks for no help.
            if (i + 1 < argc)
                takeFolder(line, argv[++i], problems);
            else
                problems.add(QStringLiteral("--folder needs a folder"));
        } else if (argument.substr(0, FolderOptionWithValue.size()) == FolderOptionWithValue) {
            // Everything after the first = is the value, so --folder=a=b gives a=b, and --folder=
            // gives an empty value, which takeFolder reports.
            takeFolder(line, argument.substr(FolderOptionWithValue.size()), problems);
        } else if (argument == "--backup") {
            if (i + 1 >= argc)
                problems.add(QStringLiteral("--backup needs a set"));
            else if (line.backup.any())
                problems.add(QStringLiteral("one --backup or --restore-backup at a time"));
            else
                line.backup.backupSet = argumentText(argv[++i]);
        } else if (argument == "--sync") {
            if (i + 1 >= argc)
                problems.add(QStringLiteral("--sync needs a set"));
            else
                line.syncSet = argumentText(argv[++i]);
        } else if (argument == "--restore-backup") {
            // Both operands must follow: with the option at i = 1, argc has to be at least 4. With
            // fewer, at most one argument is left, and setting i to argc ends the loop without
            // reading it as an argument of its own.
            if (i + 2 >= argc) {
                problems.add(QStringLiteral("--restore-backup needs a backup and a set name"));
                i = argc;
            } else if (line.backup.any()) {
                problems.add(QStringLiteral("one --backup or --restore-backup at a time"));
                i += 2;
            } else {
                // Two statements keep the order certain: the source is read first, then the name.
                line.backup.restoreSource = argumentText(argv[++i]);
                line.backup.restoreName = argumentText(argv[++i]);
            }
        } else if (argument.size() > 1 && argument.front() == '-') {
            // A lone - and an empty argument fail this test and are reported below as unexpected.
            // Testing the size first also keeps front() off an empty view.
            problems.add(QStringLiteral("unknown option %1").arg(argumentText(argv[i])));
        } else {
            problems.add(QStringLiteral("unexpected argument \"%1\": a folder is given with --folder")
                             .arg(argumentText(argv[i])));
        }
    }
    // Decided after the loop because --help may come after the mistake: --bogus --help still shows
    // the help.
    if (problems.any() && !line.help && !line.version)
        return {line, problems.first()};
    return {line, {}};
}

// The two texts are written by hand, apart from the parser, so an option added to parseCommandLine
// has to be added to both.
QString usageText(bool japanese)
{
    if (japanese)
        return QStringLiteral("使い方: vorendel [--folder フォルダー]\n"
                              "        vorendel [--folder フォルダー] --backup セット\n"
                              "        vorendel [--folder フォルダー] --restore-backup バックアップ元 名前\n"
                              "        vorendel [--folder フォルダー] --sync セット\n"
                              "\n"
                              "Vorendel は日本語の日記ソフトです。一日に一つの日記を月のカレンダーから\n"
                              "選んで書き、月ごとの日記を自分のテンプレートで HTML ページにして、\n"
                              "FTP でアップロードします。\n"
                              "\n"
                              "日記はプログラムフォルダーに置かれます。プログラム自身のフォルダーに\n"
                              "書き込めるとき（持ち運べる形で入れたとき）はそこ、そうでなければ\n"
                              "$XDG_DATA_HOME/Vorendel（既定では ~/.local/share/Vorendel）で、\n"
                              "最初の起動のときに作られます。\n"
                              "\n"
                              "  --folder フォルダー  日記をそのフォルダーに置く（なければ作る）\n"
                              "  --backup セット      セット（セットの名前かセットのフォルダー）の\n"
                              "                       すべての版を、画面を出さずにバックアップ先へ送る\n"
                              "  --restore-backup バックアップ元 名前\n"
                              "                       バックアップ（フォルダー、ssh://、https://）から、\n"
                              "                       プログラムフォルダーに「名前」のセットとして戻す\n"
                              "  --sync セット        セットを画面を出さずに同期先（origin）と同期する\n"
                              "                       （そろえば終了コード 0、そうでなければ理由を表示）\n"
                              "  --help               この説明を表示する\n"
                              "  --version            バージョンを表示する\n"
                              "\n"
                              "詳しくは vorendel(1) を見てください。月のページは端末から\n"
                              "vorendel-render(1) で作り直せます。");
    return QStringLiteral(
        "Usage: vorendel [--folder DIR]\n"
        "       vorendel [--folder DIR] --backup SET\n"
        "       vorendel [--folder DIR] --restore-backup SOURCE NAME\n"
        "       vorendel [--folder DIR] --sync SET\n"
        "\n"
        "Vorendel is a desktop diary with a Japanese interface: one entry a day,\n"
        "picked on a month calendar, each month rendered into an HTML page from\n"
        "templates of your own and uploaded by FTP.\n"
        "\n"
        "The diaries live in the program folder: the program's own folder when it\n"
        "can be written (a portable install), otherwise $XDG_DATA_HOME/Vorendel\n"
        "(by default ~/.local/share/Vorendel), made on the first start.\n"
        "\n"
        "  --folder DIR  keep the diaries in DIR instead (made when missing)\n"
        "  --backup SET  back up every version of the set (a set name or a set\n"
        "                folder) to its backup destination, with no window\n"
        "  --restore-backup SOURCE NAME\n"
        "                bring a set back from its backup (a folder, ssh:// or\n"
        "                https://) into the program folder as the set NAME\n"
        "  --sync SET    synchronise the set with its remote origin, with no\n"
        "                window (exit 0 when in step, the reason otherwise)\n"
        "  --help        show this text\n"
        "  --version     show the version\n"
        "\n"
        "See vorendel(1). Month pages can be rebuilt from a terminal with\n"
        "vorendel-render(1).");
}

QString versionText()
{
    return QStringLiteral("vorendel %1").arg(QLatin1String(ProgramVersion));
}

std::optional<int> answerOnTerminal(const ParsedCommandLine &parsed)
{
    const bool japanese = text::terminalIsJapanese();
    // A parsed line carries no mistake beside help or version, so testing for one first hides
    // neither. The line break added here and the one from writeText leave a blank line before the
    // usage.
    if (!parsed) {
        writeText(stderr, QStringLiteral("vorendel: ") + parsed.mistake + QLatin1Char('\n'));
        writeText(stderr, usageText(japanese));
        return ExitUsage;
    }
    if (parsed.line.help) {
        writeText(stdout, usageText(japanese));
        return 0;
    }
    if (parsed.line.version) {
        writeText(stdout, versionText());
        return 0;
    }
    return std::nullopt;
}

}  // namespace vorendel::app
