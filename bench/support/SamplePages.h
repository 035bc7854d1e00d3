#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vorendel::bench {

// Month pages of a chosen size for the upload benchmarks, made once each in
// a folder of their own: a Japanese diary line repeated, cut to the size.
class SamplePages {
public:
    // The full path of the page of that many bytes.
    QString path(std::int64_t size)
    {
        QString &page = m_pages[size];
        if (page.isEmpty()) {
            const QByteArray line = "<p>2024年5月の日記、晴れ。</p>\r\n";
            QByteArray bytes;
            while (bytes.size() < size)
                bytes += line;
            bytes.truncate(size);
            const std::filesystem::path file = m_folder / ("page-" + std::to_string(size) + ".html");
            tests::writeFileBytes(file, bytes);
            page = QString::fromStdString(file.string());
        }
        return page;
    }

    // The page's name without its folder, as it lands on the server.
    static QString fileName(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

private:
    tests::TempFolder m_folder;
    std::map<std::int64_t, QString> m_pages;
};

}  // namespace vorendel::bench
