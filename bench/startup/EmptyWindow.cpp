// The floor of the start-up figure: a Qt program that maps one empty window
// and waits, started the same way as the program. With the argument
// "set-list" the window is the dialog of FloorSetListWindow.h, what the set
// list holds: what those controls alone cost.
#include "FloorSetListWindow.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    const bool setList = argc > 1 && std::strcmp(argv[1], "set-list") == 0;
    QApplication application(argc, argv);
    if (setList) {
        QDialog window;
        vorendel::bench::buildFloorSetList(window);
        window.show();
        return application.exec();
    }
    QWidget window;
    window.resize(400, 300);
    window.show();
    return application.exec();
}
