#include "upload/KnownHosts.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorendel::upload {
namespace {

namespace fs = std::filesystem;

const QByteArray Key = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIJG3wDWPei6WGAimFzL+a1G2fI5zcHXp6NmprDi3xb7s";
const QByteArray OtherKey = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGnW0e1ZdrFkZl6CBC3OOtpT7sLmclEy0vXhCdlNjN8B";

struct Listing {
    const char *name;
    QByteArray line;  // one known_hosts line, before Key or OtherKey
    bool listsTheServer;
};

void PrintTo(const Listing &listing, std::ostream *out) { *out << listing.name; }

class KnownHostsLines : public ::testing::TestWithParam<Listing> {};

// Which lines name "[sftp.example.jp]:2222", as ssh reads them.
TEST_P(KnownHostsLines, nameTheServerAsSshReadsThem)
{
    const QByteArray file = "# comment\n" + GetParam().line + ' ' + Key + "\nother.example " + OtherKey + '\n';

    const KnownKeys known = knownKeysFor(file, "[sftp.example.jp]:2222");

    EXPECT_EQ(known.listed, GetParam().listsTheServer ? QByteArrayList{Key} : QByteArrayList{});
    EXPECT_TRUE(known.revoked.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, KnownHostsLines,
    ::testing::Values(Listing{"plainName", "[sftp.example.jp]:2222", true},
                      Listing{"amongOthers", "www.example.jp,[sftp.example.jp]:2222,192.0.2.1", true},
                      Listing{"inCapitals", "[SFTP.Example.JP]:2222", true},
                      Listing{"star", "[*.example.jp]:2222", true},
                      Listing{"questionMark", "[sftp.example.j?]:2222", true},
                      Listing{"negatedAfterAMatch", "[*.example.jp]:2222,![sftp.example.jp]:2222", false},
                      Listing{"anotherPort", "[sftp.example.jp]:22", false},
                      Listing{"withoutThePort", "sftp.example.jp", false},
                      // the HMAC-SHA1 of "[sftp.example.jp]:2222" under this salt, as ssh-keygen -H writes it
                      Listing{"hashed", "|1|c2FsdHNhbHRzYWx0c2FsdHNhbHQ=|fxeFx3CxkD1DdKeJgc2tNCB4mFA=", true},
                      Listing{"hashedOther", "|1|c2FsdHNhbHRzYWx0c2FsdHNhbHQ=|AAAAAI3jYUyjAyGYHPVD/70bdLQ=", false},
                      Listing{"certificateAuthority", "@cert-authority [sftp.example.jp]:2222", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KnownHosts, revokedKeysAreKeptApart)
{
    const QByteArray file = "@revoked * " + OtherKey + "\nsftp.example.jp\t" + Key + "\n";

    const KnownKeys known = knownKeysFor(file, "sftp.example.jp");

    EXPECT_EQ(known.listed, QByteArrayList{Key});
    EXPECT_EQ(known.revoked, QByteArrayList{OtherKey});
}

TEST(KnownHosts, theNameCarriesThePortOnlyWhenItIsNot22)
{
    EXPECT_EQ(knownHostsName({Transport::Sftp, "sftp://sftp.example.jp"}), QByteArray("sftp.example.jp"));
    EXPECT_EQ(knownHostsName({Transport::Sftp, "sftp://sftp.example.jp:22"}), QByteArray("sftp.example.jp"));
    EXPECT_EQ(knownHostsName({Transport::Sftp, "sftp://sftp.example.jp:2222"}), QByteArray("[sftp.example.jp]:2222"));
    EXPECT_EQ(knownHostsName({Transport::Sftp, "sftp://[2001:db8::1]:2222"}), QByteArray("[2001:db8::1]:2222"));
}

TEST(KnownHosts, anAddedKeyIsOneLineAfterTheOthersEvenWithoutTheirLastLineEnd)
{
    tests::TempFolder home;
    const fs::path file = home / ".ssh/known_hosts";
    fs::create_directory(home / ".ssh");
    tests::writeFileBytes(file, "# mine\nother.example " + OtherKey);
    const HostKey key = *hostKeyFromBlob(QByteArray::fromBase64(Key.split(' ')[1]));

    ASSERT_TRUE(appendKnownHost(file, "[sftp.example.jp]:2222", key));

    EXPECT_EQ(tests::readFileBytes(file), "# mine\nother.example " + OtherKey + "\n[sftp.example.jp]:2222 " + Key + '\n');
    EXPECT_EQ(key.type, QByteArray("ssh-ed25519"));
}

// What is no regular file in known_hosts' place is neither appended to
// (a FIFO would swallow the line, or hold the open) nor replaced.
TEST(KnownHosts, noKeyIsAddedToWhatIsNoRegularFile)
{
    const HostKey key = *hostKeyFromBlob(QByteArray::fromBase64(Key.split(' ')[1]));
    for (const tests::UnreadableFile &kind : tests::everyNonRegularFile()) {
        SCOPED_TRACE(kind.name);
        tests::TempFolder home;
        const fs::path file = home / ".ssh/known_hosts";
        fs::create_directory(home / ".ssh");
        kind.make(file, {});

        const Status added = appendKnownHost(file, "[sftp.example.jp]:2222", key);

        EXPECT_FALSE(added);
        if (kind.problem == Problem::NotARegularFile) {
            EXPECT_EQ(added.failure(), kind.failureAt(file));
        }
        EXPECT_TRUE(kind.isAsMade(file, {}));
    }
}

}  // namespace
}  // namespace vorendel::upload
