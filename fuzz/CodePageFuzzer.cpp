// The code page: reading bytes and writing the text back.
//
// - decode(encode(decode(b))) == decode(b) for all bytes: text read from a
//   file and written again reads back as the same text, whatever the bytes;
// - encode(decode(b)) == b when b holds no code that the code page holds
//   twice (two codes for one character, such as 87 90 and 81 E0 for "≒"):
//   every other byte, undecodable ones included, comes back exactly.
#include "support/FuzzSupport.h"
#include "text/CodePage.h"

#include <array>
#include <map>
#include <vector>

using namespace vorendel;
using namespace vorendel::fuzz;

namespace {

// The lead bytes of CP932's two-byte codes.
bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isKeptByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// Every code of the code page (each single byte that is no lead byte and
// each two-byte code that decodes to one character), and whether another
// code decodes to the same character.
class CodeTable {
public:
    CodeTable() : m_pairIsCode(65536, false), m_pairHeldTwice(65536, false)
    {
        std::map<char16_t, int> codesOf;
        std::array<char16_t, 256> single{};
        std::vector<char16_t> pair(65536, 0);
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (isLeadByte(static_cast<unsigned char>(byte)))
                continue;
            const QString text = text::decode(QByteArray(1, static_cast<char>(byte)));
            if (text.size() == 1 && !isKeptByte(text.at(0))) {
                single[byte] = text.at(0).unicode();
                ++codesOf[single[byte]];
            }
        }
        for (unsigned code = 0; code < 65536; ++code) {
            if (!isLeadByte(static_cast<unsigned char>(code >> 8)))
                continue;
            const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            const QString text = text::decode(QByteArray(bytes, 2));
            if (text.size() == 1 && !isKeptByte(text.at(0))) {
                m_pairIsCode[code] = true;
                pair[code] = text.at(0).unicode();
                ++codesOf[pair[code]];
            }
        }
        for (unsigned byte = 0; byte < 256; ++byte)
            m_singleHeldTwice[byte] = single[byte] != 0 && codesOf[single[byte]] > 1;
        for (unsigned code = 0; code < 65536; ++code)
            m_pairHeldTwice[code] = m_pairIsCode[code] && codesOf[pair[code]] > 1;
    }

    // Reads the bytes as the code page does, one code after the other (a
    // lead byte whose pair is no code stands alone), and tells whether any
    // of them is one of two codes for one character.
    bool holdsCodeHeldTwice(const QByteArray &bytes) const
    {
        const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size();) {
            if (isLeadByte(in[i]) && i + 1 < bytes.size() && m_pairIsCode[in[i] * 256u + in[i + 1]]) {
                if (m_pairHeldTwice[in[i] * 256u + in[i + 1]])
                    return true;
                i += 2;
                continue;
            }
            if (m_singleHeldTwice[in[i]])
                return true;
            ++i;
        }
        return false;
    }

private:
    std::vector<bool> m_pairIsCode;
    std::vector<bool> m_pairHeldTwice;
    std::array<bool, 256> m_singleHeldTwice{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const CodeTable table;
    const QByteArray bytes = bytesOf(data, size);
    const QString text = text::decode(bytes);
    const QByteArray written = text::encode(text);
    require(text::decode(written) == text, "decode(encode(decode(b))) == decode(b)", [&] {
        return QStringLiteral("bytes [%1]: %2").arg(shown(bytes), compared(text, text::decode(written)));
    });
    if (!table.holdsCodeHeldTwice(bytes))
        require(written == bytes, "encode(decode(b)) == b when b holds no code held twice",
                [&] { return compared(bytes, written); });
    return 0;
}
