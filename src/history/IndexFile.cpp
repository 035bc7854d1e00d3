#include "history/IndexFile.h"

#include "history/GitHandles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string_view>

namespace vorendel::history {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t ChecksumSize = 20;
constexpr std::size_t EntryFixedSize = 62;  // times, ids, mode, size, object id, flags
constexpr std::uint16_t ExtendedFlag = 0x4000;
constexpr std::uint16_t NameLengthMask = 0x0FFF;

// The index's bytes, mapped for as long as they are read.
class MappedFile {
public:
    explicit MappedFile(const fs::path &path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void *mapped = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                m_bytes = std::string_view(static_cast<const char *>(mapped), static_cast<std::size_t>(status.st_size));
                m_modified = status.st_mtim;
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (!m_bytes.empty())
            ::munmap(const_cast<char *>(m_bytes.data()), m_bytes.size());
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    std::string_view bytes() const { return m_bytes; }
    struct timespec modified() const { return m_modified; }

private:
    std::string_view m_bytes;
    struct timespec m_modified {};
};

// A reader of the big-endian fields, which fails once past the end.
class Fields {
public:
    explicit Fields(std::string_view bytes) : m_bytes(bytes) {}

    bool has(std::size_t count) const { return m_at + count <= m_bytes.size(); }
    std::size_t at() const { return m_at; }
    void skip(std::size_t count) { m_at += count; }

    std::uint32_t word()
    {
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.data() + m_at);
        m_at += 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }
    std::uint16_t half()
    {
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.data() + m_at);
        m_at += 2;
        return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    }
    void objectId(git_oid *id)
    {
        std::memcpy(id->id, m_bytes.data() + m_at, GIT_OID_RAWSZ);
        m_at += GIT_OID_RAWSZ;
    }
    // The length of the text from here to the next NUL, if there is one.
    std::optional<std::size_t> lengthToNul() const
    {
        const std::size_t nul = m_bytes.find('\0', m_at);
        if (nul == std::string_view::npos)
            return std::nullopt;
        return nul - m_at;
    }
    std::string_view text(std::size_t count)
    {
        const std::string_view taken = m_bytes.substr(m_at, count);
        m_at += count;
        return taken;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool readEntry(Fields &fields, std::uint32_t version, IndexFileEntry &entry)
{
    const std::size_t start = fields.at();
    if (!fields.has(EntryFixedSize))
        return false;
    entry.ctime.seconds = static_cast<std::int32_t>(fields.word());
    entry.ctime.nanoseconds = fields.word();
    entry.mtime.seconds = static_cast<std::int32_t>(fields.word());
    entry.mtime.nanoseconds = fields.word();
    fields.skip(4);  // the device
    entry.ino = fields.word();
    entry.mode = fields.word();
    entry.uid = fields.word();
    entry.gid = fields.word();
    entry.fileSize = fields.word();
    fields.objectId(&entry.id);
    const std::uint16_t flags = fields.half();
    entry.stage = (flags >> 12) & 0x3;
    if (flags & ExtendedFlag) {
        if (version < 3 || !fields.has(2))
            return false;
        fields.skip(2);
    }
    // The name up to its NUL (the flags hold its length, up to 0xFFF), then
    // NULs up to a multiple of eight bytes from the entry's start.
    const std::optional<std::size_t> length = fields.lengthToNul();
    if (!length || (*length < NameLengthMask && *length != (flags & NameLengthMask)))
        return false;
    entry.path = std::string(fields.text(*length));
    const std::size_t used = fields.at() - start;
    const std::size_t padded = (used + 8) & ~std::size_t(7);
    if (!fields.has(padded - used))
        return false;
    fields.skip(padded - used);
    return !entry.path.empty();
}

// The cache of trees ("TREE"): its first record is the root's, "" then
// the count of entries it covers (-1 when a change made it stale), its
// subtrees and, when it is whole, the tree's id.
std::optional<git_oid> cachedRootOf(std::string_view extension)
{
    const std::size_t nul = extension.find('\0');
    if (nul != 0)
        return std::nullopt;
    const std::size_t newline = extension.find('\n');
    if (newline == std::string_view::npos)
        return std::nullopt;
    const std::string_view counts = extension.substr(1, newline - 1);
    if (counts.empty() || counts.front() == '-' || extension.size() < newline + 1 + GIT_OID_RAWSZ)
        return std::nullopt;
    git_oid id;
    std::memcpy(id.id, extension.data() + newline + 1, GIT_OID_RAWSZ);
    return id;
}

}  // namespace

std::optional<IndexFile> readIndexFile(const fs::path &gitFolder)
{
    const MappedFile file(gitFolder / "index");
    const std::string_view bytes = file.bytes();
    if (bytes.size() < HeaderSize + ChecksumSize || bytes.substr(0, 4) != "DIRC")
        return std::nullopt;
    Fields fields(bytes.substr(0, bytes.size() - ChecksumSize));
    fields.skip(4);
    const std::uint32_t version = fields.word();
    if (version != 2 && version != 3)
        return std::nullopt;
    const std::uint32_t count = fields.word();
    // A damaged count is not taken at its word: each entry takes its fixed part at least.
    if (count > bytes.size() / EntryFixedSize)
        return std::nullopt;
    IndexFile index;
    index.modified = file.modified();
    index.entries.resize(count);
    for (IndexFileEntry &entry : index.entries)
        if (!readEntry(fields, version, entry))
            return std::nullopt;
    // The extensions: a signature and a length each. One that must be
    // understood (its signature does not start with a capital), such as a
    // split index's link, leaves the reading to libgit2.
    while (fields.has(8)) {
        const std::string_view signature = fields.text(4);
        const std::uint32_t size = fields.word();
        if (!fields.has(size))
            return std::nullopt;
        const std::string_view data = fields.text(size);
        if (signature == "TREE")
            index.cachedRootTree = cachedRootOf(data);
        else if (signature.front() < 'A' || signature.front() > 'Z')
            return std::nullopt;
    }
    if (fields.has(1))
        return std::nullopt;
    return index;
}

Result<IndexFile> loadIndex(git_repository *repository, const fs::path &gitFolder)
{
    if (std::optional<IndexFile> read = readIndexFile(gitFolder))
        return std::move(*read);
    git_index *rawIndex = nullptr;
    if (git_repository_index(&rawIndex, repository) != 0)
        return gitFailure(gitFolder);
    const IndexHandle index(rawIndex);
    if (git_index_read(index.get(), 0) != 0)
        return gitFailure(gitFolder);
    IndexFile loaded;
    struct stat status {};
    // No index written yet: every entry is as new as it.
    loaded.modified = ::stat((gitFolder / "index").c_str(), &status) == 0 ? status.st_mtim : timespec{0, 0};
    const std::size_t count = git_index_entrycount(index.get());
    loaded.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const git_index_entry *entry = git_index_get_byindex(index.get(), i);
        loaded.entries.push_back({entry->ctime, entry->mtime, entry->ino, entry->mode, entry->uid, entry->gid,
                                  entry->file_size, entry->id, GIT_INDEX_ENTRY_STAGE(entry), entry->path});
    }
    return loaded;
}

}  // namespace vorendel::history
