// The floor of the start-up figure: a Qt program that maps one empty window
// and waits, started the same way as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    return application.exec();
}
