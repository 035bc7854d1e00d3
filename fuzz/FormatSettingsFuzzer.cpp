// QH.cfg: what is written reads back the same.
//
// - any bytes as QH.cfg: load, save, load again gives the same settings;
// - settings made from the input (templates whose line breaks are CR LF,
//   any flags): save, then load, gives them back, unless a template holds a
//   line that is its own section's end marker (the one thing the format
//   cannot store).
#include "settings/FormatSettings.h"
#include "support/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace vorendel;
using namespace vorendel::fuzz;
using settings::FormatSettings;

namespace {

QString describe(const FormatSettings &s)
{
    return QStringLiteral("Header \"%1\" Loop \"%2\" Footer \"%3\" Reverse %4 AutoCreate %5 ReturnToBR %6")
        .arg(shown(s.Header), shown(s.Loop), shown(s.Footer))
        .arg(s.Reverse)
        .arg(s.AutoCreate)
        .arg(s.ReturnToBR);
}

FormatSettings loaded(const std::filesystem::path &path)
{
    Result<FormatSettings> settings = settings::LoadFormatSettings(path);
    require(settings.ok(), "a QH.cfg that is there can be loaded", [&] { return described(settings.failure()); });
    return settings.value();
}

void save(const std::filesystem::path &path, const FormatSettings &settings)
{
    const Status saved = settings::SaveFormatSettings(path, settings);
    require(saved.ok(), "QH.cfg can be saved", [&] { return described(saved.failure()); });
}

// A template line that equals the marker ending the template's section.
bool holdsOwnMarker(const QString &templateText, const QString &marker)
{
    return templateText.split(QStringLiteral("\r\n")).contains(marker);
}

void loadSaveLoad(const QByteArray &bytes, const std::filesystem::path &folder)
{
    const std::filesystem::path path = folder / "QH.cfg";
    writeFile(path, bytes);
    const FormatSettings first = loaded(path);
    save(path, first);
    const FormatSettings again = loaded(path);
    require(again == first, "load, save, load of QH.cfg gives the same settings", [&] {
        return QStringLiteral("file [%1]\nfirst %2\nagain %3").arg(shown(bytes), describe(first), describe(again));
    });
}

void saveLoad(FuzzedDataProvider &input, const std::filesystem::path &folder)
{
    FormatSettings made;
    made.Reverse = input.ConsumeBool();
    made.AutoCreate = input.ConsumeBool();
    made.ReturnToBR = input.ConsumeBool();
    made.Header = crLfTextOf(input.ConsumeRandomLengthString());
    made.Loop = crLfTextOf(input.ConsumeRandomLengthString());
    made.Footer = crLfTextOf(input.ConsumeRemainingBytesAsString());
    if (holdsOwnMarker(made.Header, settings::HeaderEndMarker) || holdsOwnMarker(made.Loop, settings::LoopEndMarker) ||
        holdsOwnMarker(made.Footer, settings::FooterEndMarker))
        return;
    const std::filesystem::path path = folder / "made.cfg";
    save(path, made);
    const FormatSettings back = loaded(path);
    require(back == made, "settings saved to QH.cfg load back the same",
            [&] { return QStringLiteral("saved %1\nloaded %2").arg(describe(made), describe(back)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::filesystem::path folder = freshFolder(scratchFolder() / "set");
    loadSaveLoad(bytesOf(data, size), folder);
    FuzzedDataProvider input(data, size);
    saveLoad(input, folder);
    return 0;
}
