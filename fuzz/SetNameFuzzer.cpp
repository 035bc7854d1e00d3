// Set names: a name leads only to a folder directly inside the program
// folder, and a refused one touches nothing.
//
// The input's first byte says how the rest becomes the name (0: UTF-8,
// 1: CP932 as SetList.txt holds it, 2: raw UTF-16, lone surrogates and all).
// - a name that checkSetName lets through (and that is not empty) names the
//   folder setFolderPath gives, whose parent is the program folder and whose
//   file name is the name itself: no "." or "..", no separator, no NUL.
//   Renaming a set to it moves the set's folder and stored password exactly
//   there, and deleting it removes exactly that;
// - a refused name, the empty one included: renaming to or from it and
//   deleting it change no file or folder anywhere and no stored password.
#include "credentials/CredentialStore.h"
#include "sets/SetChanges.h"
#include "sets/SetFolders.h"
#include "sets/SetName.h"
#include "support/FuzzSupport.h"
#include "support/MemoryCredentialStore.h"
#include "text/CodePage.h"

#include <map>
#include <string>

using namespace vorendel;
using namespace vorendel::fuzz;
namespace fs = std::filesystem;

namespace {

const QString VictimName = QStringLiteral("victim");
const QString VictimSecret = QStringLiteral("victim secret");
const QString OtherSecret = QStringLiteral("secret of a folder outside");

// Every file and folder under the folder: relative path to content
// (a folder as "/").
using Tree = std::map<std::string, std::string>;

Tree treeOf(const fs::path &folder)
{
    Tree tree;
    for (const auto &item : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(item.path(), folder).string();
        tree[relative] = item.is_directory() ? std::string("/") : readFile(item.path()).toStdString();
    }
    return tree;
}

QString describe(const Tree &tree)
{
    QStringList names;
    for (const auto &[path, content] : tree)
        names.append(shown(QString::fromStdString(path)));
    return names.join(QStringLiteral(", "));
}

QString describe(const std::map<QString, QString> &entries)
{
    QStringList keys;
    for (const auto &[key, secret] : entries)
        keys.append(shown(key));
    return keys.join(QStringLiteral(", "));
}

// outside/ holds the program folder and, beside it, a file and a folder
// that no set name may reach; the program folder holds the set "victim".
struct Scene {
    fs::path outside;
    fs::path programFolder;
    tests::MemoryCredentialStore store;

    Scene() : outside(freshFolder(scratchFolder() / "outside")), programFolder(outside / "program")
    {
        writeFile(outside / "SetList.txt", "not the program's list\r\n");
        fs::create_directories(outside / "other");
        writeFile(outside / "other" / "QH.cfg", "a set folder of someone else");
        fs::create_directories(programFolder / "victim" / "200404");
        writeFile(programFolder / "victim" / "QH.cfg", "victim's settings");
        writeFile(programFolder / "victim" / "200404" / "3.qhs", "title\r\nbody");
        store.entries[key(programFolder / "victim")] = VictimSecret;
        store.entries[key(outside / "other")] = OtherSecret;
        store.entries[key(outside)] = OtherSecret;
        store.entries[key(programFolder)] = OtherSecret;
    }

    static QString key(const fs::path &folder) { return credentials::setPasswordKey(folder); }
};

QString nameOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const QByteArray rest = bytesOf(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: return QString::fromUtf8(rest);
    case 1: return text::decode(rest);
    default: return QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2);
    }
}

void requireFolderInside(const QString &name, const fs::path &programFolder)
{
    const fs::path folder = sets::setFolderPath(programFolder, name);
    const QString detail =
        QStringLiteral("name \"%1\", folder %2").arg(shown(name), QString::fromStdString(folder.string()));
    require(folder.parent_path() == programFolder, "a set folder's parent is the program folder",
            [&] { return detail; });
    require(QString::fromStdString(folder.filename().string()) == name, "a set folder is named by the set name",
            [&] { return detail; });
    require(name != QStringLiteral(".") && name != QStringLiteral(".."), "a usable name is not . or ..",
            [&] { return detail; });
    require(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0)),
            "a usable name holds no separator and no NUL", [&] { return detail; });
    require(folder.lexically_normal() == folder, "a set folder's path has no dot segment", [&] { return detail; });
}

// Renaming "victim" to the name moves its folder and password to exactly
// the name's place; deleting the set then removes exactly that.
void requireChangesInside(const QString &name)
{
    Scene scene;
    const fs::path &program = scene.programFolder;
    const Tree before = treeOf(scene.outside);
    const auto entriesBefore = scene.store.entries;
    const std::string newFolder = fs::path("program") / name.toStdString();
    const QString detail = QStringLiteral("name \"%1\"").arg(shown(name));

    const sets::SetChange renamed = sets::renameSet(program, VictimName, name, scene.store);
    if (name == VictimName) {
        require(!renamed.folder.ok() && treeOf(scene.outside) == before && scene.store.entries == entriesBefore,
                "renaming a set to its own name is refused and changes nothing", [&] { return detail; });
        return;
    }
    require(renamed.folder.ok() && renamed.password.ok(), "a set can be renamed to a usable name",
            [&] { return detail + QStringLiteral(": ") + described(renamed.folder.failure()) + described(renamed.password.failure()); });
    Tree moved;
    for (const auto &[path, content] : before) {
        const std::string from = "program/victim";
        const bool inVictim = path == from || path.starts_with(from + "/");
        moved[inVictim ? newFolder + path.substr(from.size()) : path] = content;
    }
    const Tree after = treeOf(scene.outside);
    require(after == moved, "a renamed set's folder moves to the new name inside the program folder",
            [&] { return detail + QStringLiteral("\nexpected %1\ngot %2").arg(describe(moved), describe(after)); });
    auto entriesMoved = entriesBefore;
    entriesMoved.erase(Scene::key(program / "victim"));
    entriesMoved[Scene::key(sets::setFolderPath(program, name))] = VictimSecret;
    require(scene.store.entries == entriesMoved, "a renamed set's password moves to the new name's key", [&] {
        return detail +
               QStringLiteral("\nexpected %1\ngot %2").arg(describe(entriesMoved), describe(scene.store.entries));
    });

    const sets::SetChange deleted = sets::deleteSet(program, name, scene.store);
    require(deleted.folder.ok() && deleted.password.ok(), "a set of a usable name can be deleted",
            [&] { return detail + QStringLiteral(": ") + described(deleted.folder.failure()) + described(deleted.password.failure()); });
    Tree remaining;
    for (const auto &[path, content] : moved)
        if (path != newFolder && !path.starts_with(newFolder + "/"))
            remaining[path] = content;
    require(treeOf(scene.outside) == remaining, "deleting a set removes its folder and nothing else",
            [&] { return detail; });
    entriesMoved.erase(Scene::key(sets::setFolderPath(program, name)));
    require(scene.store.entries == entriesMoved, "deleting a set removes its password and no other",
            [&] { return detail; });
}

void requireNothingTouched(const QString &name)
{
    Scene scene;
    const fs::path &program = scene.programFolder;
    const Tree before = treeOf(scene.outside);
    const auto entriesBefore = scene.store.entries;
    const QString detail = QStringLiteral("name \"%1\"").arg(shown(name));

    require(!sets::setFolderExists(program, name), "a refused name has no set folder", [&] { return detail; });
    require(!sets::renameSet(program, VictimName, name, scene.store).folder.ok(), "renaming to a refused name fails",
            [&] { return detail; });
    (void)sets::renameSet(program, name, QStringLiteral("fresh"), scene.store);
    (void)sets::deleteSet(program, name, scene.store);
    require(!sets::renameSetFolder(program, VictimName, name).ok(), "moving a folder to a refused name fails",
            [&] { return detail; });
    require(!sets::renameSetFolder(program, name, QStringLiteral("fresh")).ok(),
            "moving the folder of a refused name fails", [&] { return detail; });
    require(!sets::deleteSetFolder(program, name).ok(), "deleting the folder of a refused name fails",
            [&] { return detail; });

    const Tree after = treeOf(scene.outside);
    require(after == before, "a refused name touches no file or folder",
            [&] { return detail + QStringLiteral("\nbefore %1\nafter %2").arg(describe(before), describe(after)); });
    require(scene.store.entries == entriesBefore, "a refused name touches no stored password", [&] {
        return detail +
               QStringLiteral("\nbefore %1\nafter %2").arg(describe(entriesBefore), describe(scene.store.entries));
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = nameOf(data, size);
    const Status check = sets::checkSetName(name);
    const bool usable = sets::isUsableSetName(name);
    require(usable == (!name.isEmpty() && check.ok()), "a usable name is a non-empty name that checkSetName accepts",
            [&] { return shown(name); });
    if (usable) {
        requireFolderInside(name, scratchFolder() / "outside" / "program");
        requireChangesInside(name);
    } else {
        requireNothingTouched(name);
    }
    return 0;
}
