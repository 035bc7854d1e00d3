// The floor of the main window figure: a Qt main window holding a month
// calendar, a one-line and a many-line text box, about the size of the
// program's, mapped and left waiting; started the same way as the program.
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto *client = new QWidget(&window);
    client->setFixedSize(458, 502);
    window.setCentralWidget(client);
    auto *calendar = new QCalendarWidget(client);
    calendar->setGeometry(0, 0, 159, 416);
    auto *title = new QLineEdit(client);
    title->setGeometry(160, 0, 297, 18);
    auto *body = new QPlainTextEdit(client);
    body->setGeometry(160, 24, 297, 457);
    window.show();
    return application.exec();
}
