// The floor of the start-up figure: a Qt program that maps one empty window
// and waits, started the same way as the program. With the argument
// "set-list" the window holds what the set list holds, a list with one name
// and four buttons with Japanese captions: what those controls alone cost.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    const bool setList = argc > 1 && std::strcmp(argv[1], "set-list") == 0;
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 300);
    if (setList) {
        window.setFixedSize(320, 242);
        auto *list = new QListWidget(&window);
        list->setGeometry(0, 0, 208, 242);
        list->addItem(QStringLiteral("diary"));
        int top = 8;
        for (const QString &caption : {QStringLiteral("新規(&N)"), QStringLiteral("名前変更(&R)"),
                                       QStringLiteral("削除(&D)"), QStringLiteral("決定(&O)")}) {
            (new QPushButton(caption, &window))->setGeometry(216, top, 96, 25);
            top += 32;
        }
    }
    window.show();
    return application.exec();
}
