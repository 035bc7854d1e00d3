// The floor of the main window figure: the Qt main window of
// FloorMainWindow.h, mapped and left waiting; started the same way as the
// program. The argument "japanese" or "same-controls" chooses its kind.
//
// "through-set-list <file>" takes the steps a person takes in the program:
// the dialog of FloorSetListWindow.h first, holding the keyboard; when it is
// accepted (Return), the list is written to the file, as the program writes
// its list back on closing, and the main window of the same controls is
// built and shown.
#include "FloorMainWindow.h"
#include "FloorSetListWindow.h"

#include <QApplication>
#include <QDialog>
#include <QSaveFile>

#include <cstring>

namespace {

using vorendel::bench::FloorWindowKind;

void writeList(const char *path)
{
    QSaveFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::WriteOnly)) {
        file.write("diary\r\n");
        file.commit();
    }
}

int throughSetList(QApplication &application, const char *listPath)
{
    QApplication::setQuitOnLastWindowClosed(false);  // between the two windows, none is shown
    QMainWindow window;
    QDialog setList;
    vorendel::bench::buildFloorSetList(setList);
    QObject::connect(&setList, &QDialog::accepted, &window, [&window, listPath] {
        writeList(listPath);
        vorendel::bench::buildFloorMainWindow(window, FloorWindowKind::SameControls);
        window.show();
        window.activateWindow();
    });
    setList.show();
    setList.activateWindow();
    return application.exec();
}

}  // namespace

int main(int argc, char **argv)
{
    FloorWindowKind kind = FloorWindowKind::Plain;
    if (argc > 1 && std::strcmp(argv[1], "same-controls") == 0)
        kind = FloorWindowKind::SameControls;
    else if (argc > 1 && std::strcmp(argv[1], "japanese") == 0)
        kind = FloorWindowKind::Japanese;
    QApplication application(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "through-set-list") == 0)
        return throughSetList(application, argv[2]);
    QMainWindow window;
    vorendel::bench::buildFloorMainWindow(window, kind);
    window.show();
    return application.exec();
}
