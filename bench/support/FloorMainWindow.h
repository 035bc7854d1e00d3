#pragma once

// A Qt main window the size of the program's main window, holding a month
// calendar, a one-line and a many-line text box: the floor of the figures
// that show or repaint the main window. Japanese: the calendar speaks
// Japanese and the body box has the program's CJK font, as the program's
// do. SameControls: in Japanese, every control of the program's main window
// where it stands there, with the same captions, fonts and menus: the two
// buttons, the count, the same-day list and its label, the status bar, and
// the three menus with their items and shortcuts.
#include <QAction>
#include <QCalendarWidget>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace vorendel::bench {

enum class FloorWindowKind { Plain, Japanese, SameControls };

namespace floorWindow {

inline void addItem(QMenu *menu, const char *caption, QKeyCombination shortcut = {})
{
    QAction *item = menu->addAction(QString::fromUtf8(caption));
    if (shortcut != QKeyCombination())
        item->setShortcut(shortcut);
}

// The rest of the program's main window, beside the calendar and the two boxes.
inline void addTheOtherControls(QMainWindow &window, QWidget *client)
{
    client->setFixedSize(458, 622);
    (new QPushButton(QString::fromUtf8("作成(Ctrl+C)"), client))->setGeometry(16, 424, 121, 25);
    (new QPushButton(QString::fromUtf8("削除(Ctrl+D)"), client))->setGeometry(16, 456, 121, 25);
    (new QLabel(QString::fromUtf8("0文字（今月 0文字）"), client))->setGeometry(160, 484, 297, 17);
    auto *sameDayLabel = new QLabel(QString::fromUtf8("過去の同じ日(&Y)"), client);
    sameDayLabel->setGeometry(0, 504, 457, 17);
    auto *sameDay = new QListWidget(client);
    sameDay->setGeometry(0, 522, 457, 99);
    sameDayLabel->setBuddy(sameDay);
    QMenu *file = window.menuBar()->addMenu(QString::fromUtf8("ファイル(&F)"));
    addItem(file, "この日の日記の作成(&C)", Qt::CTRL | Qt::Key_C);
    addItem(file, "現在の文章を削除(&D)", Qt::CTRL | Qt::Key_D);
    addItem(file, "検索(&S)...", Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    addItem(file, "履歴(&I)...");
    addItem(file, "同期(&Y)");
    addItem(file, "画像を挿入(&P)...");
    file->addSeparator();
    addItem(file, "HTML出力(&O)", Qt::CTRL | Qt::Key_H);
    addItem(file, "FTPアップロード(&U)");
    addItem(file, "変更した月をアップロード(&A)");
    file->addSeparator();
    addItem(file, "終了(&Q)", Qt::CTRL | Qt::Key_Q);
    QMenu *config = window.menuBar()->addMenu(QString::fromUtf8("設定(&C)"));
    addItem(config, "&HTML書式設定", Qt::CTRL | Qt::Key_F);
    addItem(config, "&FTP設定");
    config->addSeparator();
    addItem(config, "起動した日の日記を自動作成(&A)", Qt::CTRL | Qt::Key_A);
    addItem(config, "バックアップと同期(&B)");
    addItem(config, "サイト設定(&S)");
    QMenu *help = window.menuBar()->addMenu(QString::fromUtf8("ヘルプ(&H)"));
    addItem(help, "使い方(&M)", QKeyCombination(Qt::Key_F1));
    addItem(help, "バージョン情報(&A)");
}

}  // namespace floorWindow

inline void buildFloorMainWindow(QMainWindow &window, FloorWindowKind kind)
{
    const bool sameControls = kind == FloorWindowKind::SameControls;
    const bool japanese = kind != FloorWindowKind::Plain;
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
        if (sameControls)
            font.setFamilies({QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
        else
            font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP")});
        font.setPointSize(9);
        body->setFont(font);
    }
    if (sameControls) {
        calendar->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        floorWindow::addTheOtherControls(window, client);
        window.statusBar();  // the program's shows what a sync did
        window.setWindowTitle(QStringLiteral("Vorendel - diary"));
    }
}

}  // namespace vorendel::bench
