// The floor of the main window figure: a Qt main window holding a month
// calendar, a one-line and a many-line text box, about the size of the
// program's, mapped and left waiting; started the same way as the program.
// With the argument "japanese" the calendar speaks Japanese and the body
// box has the program's CJK font, as the program's do: what Japanese text
// alone costs a Qt window.
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <cstring>

int main(int argc, char **argv)
{
    const bool japanese = argc > 1 && std::strcmp(argv[1], "japanese") == 0;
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
    if (japanese) {
        calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        QFont font;
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP")});
        font.setPointSize(9);
        body->setFont(font);
    }
    window.show();
    return application.exec();
}
