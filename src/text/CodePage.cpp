#include "CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace vorendel::codepage {
namespace {

// One iconv conversion descriptor, reset before every use.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-16LE");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as it can; returns false and leaves `in` at the
    // offending sequence when the input holds one that has no conversion.
    bool convert(const char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[16384];
        while (inLeft > 0) {
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, const_cast<char **>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter &decoder()
{
    thread_local Converter converter("UTF-16LE", "CP932");
    return converter;
}

Converter &encoder()
{
    thread_local Converter converter("CP932", "UTF-16LE");
    return converter;
}

// Length in bytes of the CP932 sequence that starts with `lead`.
int sequenceLength(unsigned char lead)
{
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return doubleByte ? 2 : 1;
}

}  // namespace

QString decode(const QByteArray &bytes)
{
    Converter &cd = decoder();
    cd.reset();
    QByteArray utf16;
    utf16.reserve(bytes.size() * 2);
    const char *in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (!cd.convert(in, inLeft, utf16)) {
        // An invalid or truncated sequence: one replacement character for it.
        const size_t skip = std::min<size_t>(inLeft, sequenceLength(static_cast<unsigned char>(*in)));
        const bool secondByteValid = skip == 2 && static_cast<unsigned char>(in[1]) >= 0x40;
        const size_t consumed = secondByteValid ? 2 : 1;
        in += consumed;
        inLeft -= consumed;
        utf16.append("\xFD\xFF", 2);
        cd.reset();
    }
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QByteArray encode(const QString &text)
{
    Converter &cd = encoder();
    cd.reset();
    QByteArray out;
    out.reserve(text.size() * 2);
    const char *begin = reinterpret_cast<const char *>(text.utf16());
    const char *in = begin;
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    while (!cd.convert(in, inLeft, out)) {
        const qsizetype index = (in - begin) / 2;
        char32_t codePoint = text.at(index).unicode();
        size_t units = 1;
        if (text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
            units = 2;
        }
        out.append("&#").append(QByteArray::number(static_cast<uint>(codePoint))).append(';');
        in += units * 2;
        inLeft -= units * 2;
        cd.reset();
    }
    return out;
}

bool canEncode(const QString &text)
{
    Converter &cd = encoder();
    cd.reset();
    QByteArray out;
    const char *in = reinterpret_cast<const char *>(text.utf16());
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    const bool ok = cd.convert(in, inLeft, out);
    cd.reset();
    return ok;
}

}  // namespace vorendel::codepage
