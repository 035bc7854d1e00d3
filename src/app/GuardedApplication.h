#pragma once

#include <QApplication>

namespace vorendel::ui {
class Prompts;
}

namespace vorendel::app {

// The program's application object. An event whose handling runs out of
// memory is given up, and the person is told; the program goes on, so the
// text being typed is still in its boxes and reaches its file at the next
// save point. Nothing else is caught: the core reports failures as results.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);

    // Where the person is told; until set, nothing is shown.
    void setPrompts(ui::Prompts *prompts) { m_prompts = prompts; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void tellOutOfMemory();

    ui::Prompts *m_prompts = nullptr;
    bool m_telling = false;
};

}  // namespace vorendel::app
