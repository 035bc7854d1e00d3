#pragma once

// A Qt dialog holding what the set list holds: a list with one name and four
// buttons with Japanese captions, the last of them the default button, so
// that Return accepts it as Return opens the set on the program's list. The
// floor of the figures that start at the set list.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace vorendel::bench {

inline void buildFloorSetList(QDialog &window)
{
    window.setFixedSize(320, 242);
    auto *list = new QListWidget(&window);
    list->setGeometry(0, 0, 208, 242);
    list->addItem(QStringLiteral("diary"));
    int top = 8;
    QPushButton *last = nullptr;
    for (const QString &caption : {QStringLiteral("新規(&N)"), QStringLiteral("名前変更(&R)"),
                                   QStringLiteral("削除(&D)"), QStringLiteral("決定(&O)")}) {
        last = new QPushButton(caption, &window);
        last->setGeometry(216, top, 96, 25);
        top += 32;
    }
    last->setDefault(true);
    QObject::connect(last, &QPushButton::clicked, &window, &QDialog::accept);
}

}  // namespace vorendel::bench
