/*
 * Turns what a server tells of a file into permission bits, from either of two forms: the octal
 * fact of an MLST line, or the letters in the first column of a long listing, which permissionBits
 * adds up. Text that does not fit gives no mode rather than a partial one. Nothing is kept between
 * calls.
 */
#include "upload/PageModes.h"

#include <QList>

namespace vorendel::upload {
namespace {

// "rwxr-x---" and the like, setuid, setgid and sticky bits included.
std::optional<int> permissionBits(const QByteArray &column)
{
    if (column.size() != 9)
        return std::nullopt;
    int mode = 0;
    for (int group = 0; group < 3; ++group) {
        const char read = column[group * 3];
        const char write = column[group * 3 + 1];
        const char execute = column[group * 3 + 2];
        if ((read != 'r' && read != '-') || (write != 'w' && write != '-'))
            return std::nullopt;
        const int shift = (2 - group) * 3;
        mode |= (read == 'r' ? 4 : 0) << shift;
        mode |= (write == 'w' ? 2 : 0) << shift;
        // In the execute place a small letter means the special bit and execute, a capital the
        // special bit alone: "rwsr-xr-T" gives 05754.
        const char special = group == 2 ? 't' : 's';
        if (execute == 'x' || execute == special)
            mode |= 1 << shift;
        else if (execute != '-' && execute != special - ('a' - 'A'))
            return std::nullopt;
        // The shift makes 04000 (setuid) for the owner, 02000 (setgid) for the group and 01000
        // (sticky) for others.
        if (execute == special || execute == special - ('a' - 'A'))
            mode |= 01000 << (2 - group);
    }
    return mode;
}

}  // namespace

bool offersMlst(const QByteArray &featureLine)
{
    const QByteArray feature = featureLine.trimmed().toUpper();
    return feature == "MLST" || feature.startsWith("MLST ");
}

std::optional<int> mlstMode(const QByteArray &factLine)
{
    if (!factLine.startsWith(' '))
        return std::nullopt;  // the facts line is the one that starts with a blank
    const QByteArray line = factLine.trimmed();
    const qsizetype factsEnd = line.indexOf(' ');
    // Cutting at the first blank keeps the file name out, so a name that holds "unix.mode=" is not
    // read as a fact.
    for (const QByteArray &fact : line.left(factsEnd < 0 ? line.size() : factsEnd).split(';')) {
        const qsizetype equals = fact.indexOf('=');
        if (equals < 0 || fact.left(equals).toLower() != "unix.mode")
            continue;
        QByteArray value = fact.mid(equals + 1);
        if (value.startsWith("0o") || value.startsWith("0O"))
            value.remove(0, 2);  // "0o644": some servers write octal so
        bool octal = false;
        const int mode = value.toInt(&octal, 8);
        // A value with file type bits, such as 100644, lies above 07777 and is passed over.
        if (octal && mode >= 0 && mode <= 07777)
            return mode;
    }
    return std::nullopt;
}

ListedPage listedPage(const QByteArray &listing, const QString &name)
{
    // The blank in front keeps "myp.html" from matching "p.html".
    const QByteArray ending = ' ' + name.toUtf8();
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.endsWith(ending) || !line.startsWith('-'))
            continue;
        // Skips the file type letter and leaves out a mark such as "+" after the nine letters.
        return {true, permissionBits(line.mid(1, 9))};
    }
    return {};
}

}  // namespace vorendel::upload
