// The floor of the main window figure: the Qt main window of
// FloorMainWindow.h, mapped and left waiting; started the same way as the
// program. The argument "japanese" or "same-controls" chooses its kind.
#include "FloorMainWindow.h"

#include <QApplication>

#include <cstring>

int main(int argc, char **argv)
{
    using vorendel::bench::FloorWindowKind;
    FloorWindowKind kind = FloorWindowKind::Plain;
    if (argc > 1 && std::strcmp(argv[1], "same-controls") == 0)
        kind = FloorWindowKind::SameControls;
    else if (argc > 1 && std::strcmp(argv[1], "japanese") == 0)
        kind = FloorWindowKind::Japanese;
    QApplication application(argc, argv);
    QMainWindow window;
    vorendel::bench::buildFloorMainWindow(window, kind);
    window.show();
    return application.exec();
}
