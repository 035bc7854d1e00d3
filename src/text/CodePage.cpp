#include "CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <unordered_map>
#include <vector>

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorendel::text {
namespace {

// Marks a table slot that holds no character: no CP932 code decodes to U+FFFD.
constexpr char16_t NoCharacter = 0xFFFD;

// Bytes that start no character are kept as the lone surrogates
// U+DC80..U+DCFF (only bytes from 0x80 up ever need it: ASCII always
// decodes). Valid text never holds a lone low surrogate, so the escape
// cannot be mistaken for a character, and it is the form other tools (e.g.
// Python's "surrogateescape") use for the same purpose.
constexpr char16_t FirstEscape = 0xDC00;
constexpr char16_t escaped(unsigned char byte) { return static_cast<char16_t>(FirstEscape + byte); }

// glibc's converter rejects these five bytes, but Windows' code page 932
// maps them to characters (MultiByteToWideChar gives U+0080 for 0x80 and
// the private-use U+F8F0..U+F8F3 for 0xA0, 0xFD, 0xFE and 0xFF, and
// WideCharToMultiByte writes the same bytes back), so a file made on
// Windows reads here as it does there.
struct SingleByteCharacter {
    unsigned char byte;
    char16_t unit;
};
constexpr SingleByteCharacter WindowsOnlySingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

// The code page's tables are taken once from glibc's "CP932" converter (the
// Windows table, one-way mappings such as U+2212 -> 81 7C included) and then
// used directly: converting through iconv character by character is several
// times slower than the disk for a month of entries.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)), m_openError(valid() ? 0 : errno) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // False when the system has no such converter (glibc without its CP932 module).
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    int openError() const { return m_openError; }

    // The bytes of one converted sequence, kept in place: the tables are
    // made of some twenty thousand conversions, each too short for the heap.
    struct Converted {
        unsigned char bytes[8];
        size_t size = 0;
    };

    // Converts one complete sequence; empty when it has no conversion.
    Converted convert(const void *data, size_t size)
    {
        Converted converted;
        if (!valid())
            return converted;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *in = static_cast<char *>(const_cast<void *>(data));
        char *outPtr = reinterpret_cast<char *>(converted.bytes);
        size_t inLeft = size;
        size_t outLeft = sizeof converted.bytes;
        if (iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return converted;
        converted.size = sizeof converted.bytes - outLeft;
        return converted;
    }

    // Converts `count` sequences of `inSize` bytes each, laid one after
    // another in `in`, in as few calls as it can: a call for each of the
    // tables' twenty thousand conversions cost three times the work, on a
    // thread that runs beside the start of the windows.
    // `split(out, size)` tells how many of the bytes out the next sequence
    // became; `take(index, bytes, size)` is told each sequence's
    // conversion, and a sequence with none is not told. False when the
    // converter's answers could not be split into the sequences (one that
    // became two characters, say): the caller then converts them one at a
    // time, as convert() would.
    template <typename Split, typename Take>
    bool convertEach(const unsigned char *in, size_t count, size_t inSize, const Split &split, const Take &take)
    {
        if (!valid())
            return false;
        std::vector<char> out(count * inSize * 4 + 16);
        size_t done = 0;
        while (done < count) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            char *inAt = reinterpret_cast<char *>(const_cast<unsigned char *>(in + done * inSize));
            const size_t given = (count - done) * inSize;
            size_t inLeft = given;
            char *outAt = out.data();
            size_t outLeft = out.size();
            const bool whole = iconv(m_cd, &inAt, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1);
            const int error = whole ? 0 : errno;
            if ((given - inLeft) % inSize != 0 || (!whole && error != EILSEQ && error != EINVAL))
                return false;
            const size_t converted = (given - inLeft) / inSize;
            const char *at = out.data();
            for (size_t n = 0; n < converted; ++n) {
                const size_t size = split(at, static_cast<size_t>(outAt - at));
                if (size == 0 || size > static_cast<size_t>(outAt - at))
                    return false;
                take(done + n, at, size);
                at += size;
            }
            if (at != outAt)
                return false;
            // The sequence the converter stopped at has no conversion.
            done += converted + (whole ? 0 : 1);
        }
        return true;
    }

private:
    iconv_t m_cd;
    int m_openError;
};

// Whether glibc converts between CP932 and UTF-16 both ways.
Status converterStatus()
{
    for (const auto &[to, from] : {std::pair{"UTF-16LE", "CP932"}, std::pair{"CP932", "UTF-16LE"}}) {
        const Converter converter(to, from);
        if (!converter.valid())
            return fileFailure(Problem::CodePageUnavailable, {}, converter.openError());
    }
    return Status::success();
}

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The lead byte that a character kept by decode() stands for, or 0.
unsigned char keptLeadByte(char16_t unit)
{
    if (unit < escaped(0x80) || unit > escaped(0xFF))
        return 0;
    const auto byte = static_cast<unsigned char>(unit - FirstEscape);
    return isLeadByte(byte) ? byte : 0;
}

// A CP932 form: one byte, or two with the lead byte high; NoForm when none.
using Cp932Code = std::uint32_t;
constexpr Cp932Code NoForm = 0xFFFFFFFF;
constexpr Cp932Code NotInTable = 0xFFFFFFFE;

// What every code of the code page decodes to. Made at the first decode
// that meets a byte from 0x80 up: a program that reads only ASCII (an empty
// or a Latin set list) never pays for it, and the encoding tables, made
// from these, wait for the first write.
class DecodingTables {
public:
    static const DecodingTables &instance()
    {
        static const DecodingTables tables;
        return tables;
    }

    // Every byte that is not a lead byte is a character of its own.
    char16_t single(unsigned char byte) const { return m_single[byte]; }
    // NoCharacter when the two bytes are no code.
    char16_t pair(unsigned char lead, unsigned char trail) const { return m_pairs[lead * 256u + trail]; }
    const std::vector<char16_t> &pairs() const { return m_pairs; }

private:
    DecodingTables() : m_pairs(256 * 256, NoCharacter)
    {
        // Without the converter no file could be read or written truly;
        // going on would put wrong bytes into the person's diaries.
        if (const Status usable = available(); !usable)
            qFatal("iconv CP932: %s", std::strerror(usable.failure().systemError));
        takeDecodingFromGlibc();
        for (const SingleByteCharacter &windows : WindowsOnlySingleBytes)
            m_single[windows.byte] = windows.unit;
    }

    void takeDecodingFromGlibc()
    {
        Converter decoder("UTF-16LE", "CP932");
        for (unsigned byte = 0; byte < 256; ++byte) {
            const unsigned char in = static_cast<unsigned char>(byte);
            m_single[byte] = isLeadByte(in) ? NoCharacter : decodedUnit(decoder.convert(&in, 1));
            if (isLeadByte(in))
                takePairsOf(decoder, in);
        }
    }

    // Every pair of the lead byte with a trail byte 0x40..0xFC, in one
    // conversion when the converter allows it: each code is one character.
    void takePairsOf(Converter &decoder, unsigned char lead)
    {
        constexpr unsigned FirstTrail = 0x40;
        constexpr unsigned Trails = 0xFC - FirstTrail + 1;
        unsigned char pairs[Trails * 2];
        for (unsigned n = 0; n < Trails; ++n) {
            pairs[2 * n] = lead;
            pairs[2 * n + 1] = static_cast<unsigned char>(FirstTrail + n);
        }
        const auto oneUnit = [](const char *, size_t) -> size_t { return 2; };
        const auto take = [&](size_t n, const char *utf16, size_t) {
            const auto low = static_cast<unsigned char>(utf16[0]);
            const auto high = static_cast<unsigned char>(utf16[1]);
            m_pairs[lead * 256u + FirstTrail + n] = static_cast<char16_t>(low | (high << 8));
        };
        if (decoder.convertEach(pairs, Trails, 2, oneUnit, take))
            return;
        for (unsigned n = 0; n < Trails; ++n)
            m_pairs[lead * 256u + FirstTrail + n] = decodedUnit(decoder.convert(pairs + 2 * n, 2));
    }

    static char16_t decodedUnit(const Converter::Converted &utf16)
    {
        return utf16.size == 2 ? static_cast<char16_t>(utf16.bytes[0] | (utf16.bytes[1] << 8)) : NoCharacter;
    }

    std::array<char16_t, 256> m_single{};
    std::vector<char16_t> m_pairs;
};

// The CP932 form of every character, made at the first encode that meets
// a character from U+0080 up.
class EncodingTables {
public:
    static const EncodingTables &instance()
    {
        static const EncodingTables tables(DecodingTables::instance());
        return tables;
    }

    // The character's form, unless the byte before it is a lead byte that
    // decode() kept alone and that form would join it into a code: then
    // another code of the same character that leaves the kept byte alone.
    // Only characters that the code page holds twice have such another
    // code, and text that decode() made always has one that fits.
    Cp932Code encodeAfterKeptLead(char16_t unit, unsigned char keptLead) const
    {
        const Cp932Code code = encode(unit);
        if (code == NoForm || !joins(keptLead, code))
            return code;
        const auto others = m_formsHeldTwice.find(unit);
        if (others != m_formsHeldTwice.end())
            for (const Cp932Code other : others->second)
                if (!joins(keptLead, other))
                    return other;
        return code;
    }

    // A character met for the first time outside the table is looked up
    // once and then kept, so a page full of one rare sign stays fast.
    Cp932Code encode(char16_t unit) const
    {
        std::atomic<Cp932Code> &entry = m_encode[unit];
        Cp932Code code = entry.load(std::memory_order_relaxed);
        if (code == NotInTable) {
            code = encodeRare(unit);
            entry.store(code, std::memory_order_relaxed);
        }
        return code;
    }

private:
    explicit EncodingTables(const DecodingTables &decoding)
        : m_decoding(decoding), m_encode(new std::atomic<Cp932Code>[65536])
    {
        for (unsigned unit = 0; unit < 65536; ++unit)
            m_encode[unit].store(NotInTable, std::memory_order_relaxed);
        for (const SingleByteCharacter &windows : WindowsOnlySingleBytes)
            m_encode[windows.unit].store(windows.byte, std::memory_order_relaxed);
        collectCodesHeldTwice();
        // A byte that decode() kept goes back to itself.
        for (unsigned byte = 0x80; byte < 256; ++byte)
            m_encode[escaped(static_cast<unsigned char>(byte))].store(byte, std::memory_order_relaxed);
        // Every character the code page decodes to has a form; which one
        // (where two codes decode alike) is the encoder's own choice.
        addEncodingsOfDecodedCharacters();
    }

    // The encoder's form of every character a code decodes to, asked of it
    // in one conversion when it allows.
    void addEncodingsOfDecodedCharacters()
    {
        std::vector<char16_t> units;
        const auto add = [&](char16_t unit) {
            if (unit == NoCharacter || m_encode[unit].load(std::memory_order_relaxed) != NotInTable)
                return;
            m_encode[unit].store(NoForm, std::memory_order_relaxed);  // until the encoder gives one
            units.push_back(unit);
        };
        for (unsigned byte = 0; byte < 256; ++byte)
            add(m_decoding.single(static_cast<unsigned char>(byte)));
        for (const char16_t unit : m_decoding.pairs())
            add(unit);
        std::vector<unsigned char> utf16(units.size() * 2);
        for (size_t n = 0; n < units.size(); ++n) {
            utf16[2 * n] = static_cast<unsigned char>(units[n] & 0xFF);
            utf16[2 * n + 1] = static_cast<unsigned char>(units[n] >> 8);
        }
        // A code is two bytes exactly when its first is a lead byte.
        const auto codeSize = [](const char *bytes, size_t) -> size_t {
            return isLeadByte(static_cast<unsigned char>(bytes[0])) ? 2 : 1;
        };
        const auto take = [&](size_t n, const char *bytes, size_t size) {
            Converter::Converted code;
            std::memcpy(code.bytes, bytes, size);
            code.size = size;
            m_encode[units[n]].store(codeOf(code), std::memory_order_relaxed);
        };
        Converter encoder("CP932", "UTF-16LE");
        if (encoder.convertEach(utf16.data(), units.size(), 2, codeSize, take))
            return;
        for (size_t n = 0; n < units.size(); ++n)
            m_encode[units[n]].store(codeOf(encoder.convert(utf16.data() + 2 * n, 2)), std::memory_order_relaxed);
    }

    void collectCodesHeldTwice()
    {
        // Counted first, so that only the few characters held twice get a list.
        std::vector<std::uint8_t> codes(65536, 0);
        const auto count = [&codes](char16_t unit) {
            if (unit != NoCharacter && codes[unit] < 2)
                ++codes[unit];
        };
        for (unsigned byte = 0; byte < 256; ++byte)
            count(m_decoding.single(static_cast<unsigned char>(byte)));
        for (const char16_t unit : m_decoding.pairs())
            count(unit);
        const auto add = [&](char16_t unit, Cp932Code code) {
            if (unit != NoCharacter && codes[unit] == 2)
                m_formsHeldTwice[unit].push_back(code);
        };
        for (unsigned byte = 0; byte < 256; ++byte)
            add(m_decoding.single(static_cast<unsigned char>(byte)), byte);
        for (unsigned code = 0; code < m_decoding.pairs().size(); ++code)
            add(m_decoding.pairs()[code], code);
    }

    // Whether the code, written right after the lead byte, would be read
    // as a code together with it.
    bool joins(unsigned char lead, Cp932Code code) const
    {
        const unsigned char first = static_cast<unsigned char>(code > 0xFF ? code >> 8 : code);
        return m_decoding.pair(lead, first) != NoCharacter;
    }

    static Cp932Code codeOf(const Converter::Converted &bytes)
    {
        if (bytes.size == 1)
            return bytes.bytes[0];
        if (bytes.size == 2)
            return (Cp932Code(bytes.bytes[0]) << 8) | bytes.bytes[1];
        return NoForm;
    }

    // Characters no code decodes to: none, or a one-way mapping (U+2212).
    // A lone surrogate outside the escapes is no character and has none.
    static Cp932Code encodeRare(char16_t unit)
    {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return NoForm;
        thread_local Converter encoder("CP932", "UTF-16LE");
        const unsigned char utf16[2] = {static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)};
        return codeOf(encoder.convert(utf16, 2));
    }

    const DecodingTables &m_decoding;
    std::unique_ptr<std::atomic<Cp932Code>[]> m_encode;
    // Every code of each character that two or more codes decode to.
    std::unordered_map<char16_t, std::vector<Cp932Code>> m_formsHeldTwice;
};

// A buffer sized for two bytes a character, grown only for the rare numeric
// references. The place to write next is handed in and out as a plain
// pointer, which the encoder keeps in a register: a byte written through a
// pointer kept in memory could be that very pointer, as far as the
// compiler knows, and would be read back after every byte.
class ByteWriter {
public:
    explicit ByteWriter(qsizetype characters) : m_bytes(characters * 2 + 16, Qt::Uninitialized) {}

    char *start() { return m_bytes.data(); }

    // Writes the reference and returns the place after it, keeping room for
    // two bytes of each of the `left` units still to come.
    char *putReference(char *at, char32_t codePoint, qsizetype left)
    {
        const QByteArray reference = "&#" + QByteArray::number(static_cast<uint>(codePoint)) + ';';
        at = reserve(at, reference.size() + left * 2);
        std::memcpy(at, reference.constData(), static_cast<size_t>(reference.size()));
        return at + reference.size();
    }

    QByteArray take(char *at)
    {
        m_bytes.truncate(at - m_bytes.data());
        return std::move(m_bytes);
    }

private:
    char *reserve(char *at, qsizetype needed)
    {
        const qsizetype used = at - m_bytes.data();
        if (m_bytes.size() - used >= needed)
            return at;
        m_bytes.resize(std::max(m_bytes.size() * 2, used + needed));
        return m_bytes.data() + used;
    }

    QByteArray m_bytes;
};

// Writes the ASCII units at the start of `units` (at most `size`) to `out`,
// one byte each, and returns how many there were. `out` has room for two
// bytes of every unit still to come.
qsizetype narrowAscii(const char16_t *units, qsizetype size, char *out)
{
    qsizetype done = 0;
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (done + 16 <= size) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + done));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + done + 8));
        // Sixteen bytes written whole; those past the run are written over.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done), _mm_packus_epi16(low, high));
        const __m128i asciiLow = _mm_cmpeq_epi16(_mm_and_si128(low, nonAscii), zero);
        const __m128i asciiHigh = _mm_cmpeq_epi16(_mm_and_si128(high, nonAscii), zero);
        const int ascii = _mm_movemask_epi8(_mm_packs_epi16(asciiLow, asciiHigh));
        if (ascii != 0xFFFF)
            return done + __builtin_ctz(static_cast<unsigned>(~ascii));
        done += 16;
    }
#endif
    while (done < size && units[done] < 0x80) {
        out[done] = static_cast<char>(units[done]);
        ++done;
    }
    return done;
}

// Copies the ASCII bytes at the start of `in` (at most `size`) to `out` as
// UTF-16 and returns how many there were. Markup and line ends are ASCII,
// and most of a template or a page is markup: the runs are taken sixteen
// bytes at a time. `out` has room for `size` units, since no byte ever
// decodes to more than one.
qsizetype widenAscii(const unsigned char *in, qsizetype size, char16_t *out)
{
    qsizetype done = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (done + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        // Widened whole, even past the run: the units after it are written
        // over by the characters that follow.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done + 8), _mm_unpackhi_epi8(bytes, zero));
        const int high = _mm_movemask_epi8(bytes);
        if (high != 0)
            return done + __builtin_ctz(static_cast<unsigned>(high));
        done += 16;
    }
#endif
    while (done < size && in[done] < 0x80) {
        out[done] = in[done];
        ++done;
    }
    return done;
}

}  // namespace

void prepareTables()
{
    (void)EncodingTables::instance();  // made from the decoding tables, so both
}

Status available()
{
    static const Status status = converterStatus();
    return status;
}

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(decodeInto(bytes, reinterpret_cast<char16_t *>(text.data())));
    return text;
}

qsizetype decodeInto(QByteArrayView bytes, char16_t *out)
{
    const DecodingTables *tables = nullptr;  // taken at the first byte from 0x80 up
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < size;) {
        const unsigned char byte = in[i];
        if (byte < 0x80) {
            // CP932 keeps ASCII as it is.
            const qsizetype ascii = widenAscii(in + i, size - i, out + length);
            i += ascii;
            length += ascii;
            continue;
        }
        if (!tables)
            tables = &DecodingTables::instance();
        if (!isLeadByte(byte)) {
            out[length++] = tables->single(byte);
            ++i;
            continue;
        }
        const char16_t unit = i + 1 < size ? tables->pair(byte, in[i + 1]) : NoCharacter;
        if (unit != NoCharacter) {
            out[length++] = unit;
            i += 2;
            continue;
        }
        // Only the lead byte is set aside; the next byte is read anew, so
        // line ends, ASCII and a character right behind it stay what they are.
        out[length++] = escaped(byte);
        ++i;
    }
    return length;
}

QByteArray encode(const QString &text)
{
    const EncodingTables *tables = nullptr;  // taken at the first character from U+0080 up
    const qsizetype size = text.size();
    ByteWriter out(size);
    char *at = out.start();
    const char16_t *const units = reinterpret_cast<const char16_t *>(text.utf16());
    // A lead byte just written alone (a byte decode() kept), or 0: the next
    // character must not join it into a code.
    unsigned char keptLead = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            const qsizetype ascii = narrowAscii(units + i, size - i, at);
            at += ascii;
            i += ascii - 1;
            keptLead = 0;
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            at = out.putReference(at, QChar::surrogateToUcs4(unit, units[i + 1]), size - i - 2);
            keptLead = 0;
            ++i;
            continue;
        }
        if (!tables)
            tables = &EncodingTables::instance();
        const Cp932Code code = keptLead != 0 ? tables->encodeAfterKeptLead(unit, keptLead) : tables->encode(unit);
        keptLead = keptLeadByte(unit);
        if (code == NoForm) {
            at = out.putReference(at, unit, size - i - 1);
        } else if (code > 0xFF) {
            at[0] = static_cast<char>(code >> 8);
            at[1] = static_cast<char>(code & 0xFF);
            at += 2;
        } else {
            *at++ = static_cast<char>(code);
        }
    }
    return out.take(at);
}

bool canEncode(const QString &text)
{
    const EncodingTables *tables = nullptr;  // taken at the first character from U+0080 up
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        if (!tables)
            tables = &EncodingTables::instance();
        if (c.isSurrogate() || tables->encode(c.unicode()) == NoForm)
            return false;
    }
    return true;
}

}  // namespace vorendel::text
