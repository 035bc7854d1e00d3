#include "app/GuardedApplication.h"

#include "ui/Prompts.h"

#include <new>

namespace vorendel::app {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        tellOutOfMemory();
        return false;
    }
}

void GuardedApplication::tellOutOfMemory()
{
    // The box itself may run out of memory; one box at a time, and never a second failure.
    if (!m_prompts || m_telling)
        return;
    m_telling = true;
    try {
        m_prompts->message(activeWindow(),
                           ui::errorMessage(QStringLiteral("メモリが足りないため、いまの操作を続けられませんでした。"
                                                           "書いている日記はそのまま残っています。"
                                                           "ほかのプログラムを閉じてから、もう一度試して下さい。")));
    } catch (const std::bad_alloc &) {
    }
    m_telling = false;
}

}  // namespace vorendel::app
