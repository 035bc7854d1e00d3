#pragma once

#include "upload/windows/frmSelectFile.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// How the window tests of the upload find controls and answer the file
// selection window while the Upload command waits for it.
namespace vorendel::tests {

template <typename T>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

inline QListWidget *fileList(const upload::frmSelectFile *window)
{
    return child<QListWidget>(window, "fllList");
}

inline QStringList listedNames(const upload::frmSelectFile *window)
{
    QStringList names;
    for (int row = 0; row < fileList(window)->count(); ++row)
        names.append(fileList(window)->item(row)->text());
    return names;
}

inline void clickName(upload::frmSelectFile *window, const QString &name)
{
    QListWidget *list = fileList(window);
    QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).value(0);
    if (!item)
        qFatal("%s is not listed", qPrintable(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Answers the file selection window once the Upload command has opened it.
// The window is closed in any case, so a failing test cannot hang in it.
inline void whenSelectFileOpens(std::function<void(upload::frmSelectFile *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *window = qobject_cast<upload::frmSelectFile *>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll->deleteLater();
        poll->stop();
        answer(window);
        if (window->isVisible()) {
            QTest::qFail("the answer left the file selection window open", __FILE__, __LINE__);
            window->reject();
        }
    });
    poll->start();
}

inline void pickAndConfirm(const QString &name)
{
    whenSelectFileOpens([name](upload::frmSelectFile *window) {
        clickName(window, name);
        child<QPushButton>(window, "btnOK")->click();
    });
}

}  // namespace vorendel::tests
