/*
 * Checks how one line of text becomes a transfer operation, either a directory change or a file to
 * send, or is rejected. A table of inputs feeds a single parameterized test, which compares each
 * parse with the expected value. The printers make a failed comparison readable.
 */
#include "upload/TransferOperation.h"

#include <gtest/gtest.h>

namespace vorendel::upload {

// GoogleTest finds this by argument-dependent lookup, so it must stay outside the unnamed
// namespace.
void PrintTo(const TransferOperation &operation, std::ostream *out)
{
    if (const auto *cd = std::get_if<ChangeDirectory>(&operation))
        *out << "CD[" << cd->directory.toStdString() << "]";
    else {
        // A third kind of operation would make this throw std::bad_variant_access until it gets a
        // branch.
        const auto &send = std::get<SendFile>(operation);
        *out << "SEND[" << send.localPath.toStdString() << "][" << send.remoteName.toStdString() << "]";
    }
}

namespace {

struct OperationCase {
    const char *text;
    // Empty when the parser must reject the text.
    std::optional<TransferOperation> expected;
};

void PrintTo(const OperationCase &operation, std::ostream *out) { *out << '"' << operation.text << '"'; }

class ParseOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ParseOperation, readsDirectoryOrLocalPathAndRemoteName)
{
    EXPECT_EQ(parseOperation(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

QString u(const char *text) { return QString::fromUtf8(text); }

// Keywords are case-sensitive, and blanks after the first separator belong to the directory. In
// "/x/a a a a" only the split "/x/a a" and "a a" makes the remote name equal the path's last
// component.
INSTANTIATE_TEST_SUITE_P(
    Operations, ParseOperation,
    ::testing::Values(
        OperationCase{"CD public_html", ChangeDirectory{u("public_html")}},
        OperationCase{"CD ", ChangeDirectory{u("")}},
        OperationCase{"CD  two blanks ", ChangeDirectory{u(" two blanks ")}},
        OperationCase{"SEND /sets/a/202401.html 202401.html", SendFile{u("/sets/a/202401.html"), u("202401.html")}},
        // Blanks in the folder, in the name, and a name that repeats words of the folder.
        OperationCase{"SEND /my sets/page one.html page one.html",
                      SendFile{u("/my sets/page one.html"), u("page one.html")}},
        OperationCase{"SEND /x/a a a a", SendFile{u("/x/a a"), u("a a")}},
        OperationCase{"SEND /日記 帳/五月 の頁.html 五月 の頁.html",
                      SendFile{u("/日記 帳/五月 の頁.html"), u("五月 の頁.html")}},
        // A remote name of its own: the last word.
        OperationCase{"SEND /my sets/a.html b.html", SendFile{u("/my sets/a.html"), u("b.html")}},
        OperationCase{"SEND /sets/a.html", SendFile{u("/sets/a.html"), u("a.html")}},
        OperationCase{"cd www", std::nullopt},
        OperationCase{"CD", std::nullopt},
        OperationCase{"LIST", std::nullopt},
        OperationCase{"", std::nullopt}));

}  // namespace
}  // namespace vorendel::upload
