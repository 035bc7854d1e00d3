#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <filesystem>

namespace vorendel::tests {

// For as long as it lives, PATH leads only to a folder of the test's own:
// empty (a desktop without xdg-open), or holding an xdg-open script that
// writes its arguments into a file beside it, one a line, and ends with the
// exit code given; or, given seconds, stays that long (as when it waits for
// a browser it started) and then ends well.
class OpenerOnPath {
public:
    static constexpr int Missing = -1;

    explicit OpenerOnPath(int exitCode, int seconds = 0) : m_path(qgetenv("PATH"))
    {
        if (exitCode != Missing) {
            QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(argumentsPath()) + "'\n");
            if (seconds > 0)
                script.write("exec /bin/sleep " + QByteArray::number(seconds) + "\n");
            script.write("exit " + QByteArray::number(exitCode) + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()));
    }
    ~OpenerOnPath() { qputenv("PATH", m_path); }
    OpenerOnPath(const OpenerOnPath &) = delete;
    OpenerOnPath &operator=(const OpenerOnPath &) = delete;

    bool ran() const { return QFile::exists(argumentsPath()); }
    // What xdg-open was given, one argument a line; empty before it ran.
    QByteArray arguments() const
    {
        QFile file(argumentsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString argumentsPath() const { return m_folder.filePath(QStringLiteral("arguments")); }

    QByteArray m_path;
    QTemporaryDir m_folder;
};

}  // namespace vorendel::tests
