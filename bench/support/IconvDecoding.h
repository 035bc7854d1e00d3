// The floor of the readers: CP932 decoded by the system's own converter
// (glibc's iconv), with nothing of the program's in between. The program
// must decode every file it reads, so a reader's floor is the read and this
// decoding, not the read alone.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>

namespace vorendel::bench {

class IconvDecoder {
public:
    IconvDecoder() : m_cd(iconv_open("UTF-16LE", "CP932"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "iconv CP932 is not available\n");
            std::abort();
        }
    }
    ~IconvDecoder() { iconv_close(m_cd); }
    IconvDecoder(const IconvDecoder &) = delete;
    IconvDecoder &operator=(const IconvDecoder &) = delete;

    // The bytes as one string; they must be valid CP932 (the benchmarks' files are).
    QString decode(QByteArrayView bytes)
    {
        QString text(bytes.size(), Qt::Uninitialized);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(bytes.data());
        size_t inLeft = static_cast<size_t>(bytes.size());
        char *out = reinterpret_cast<char *>(text.data());
        size_t outLeft = static_cast<size_t>(text.size()) * 2;
        if (iconv(m_cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            std::fprintf(stderr, "iconv refused the benchmark's bytes\n");
            std::abort();
        }
        text.truncate(text.size() - static_cast<qsizetype>(outLeft / 2));
        return text;
    }

    // One string for each line, cut at CR LF (the line end taken off).
    QStringList decodeLines(QByteArrayView bytes)
    {
        QStringList lines;
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype lf = bytes.indexOf('\n', start);
            if (lf < 0)
                lf = bytes.size();
            const qsizetype end = lf > start && bytes.at(lf - 1) == '\r' ? lf - 1 : lf;
            lines.append(decode(bytes.sliced(start, end - start)));
            start = lf + 1;
        }
        return lines;
    }

private:
    iconv_t m_cd;
};

}  // namespace vorendel::bench
