#pragma once

#include <QMainWindow>

namespace vorendel::app {
struct ProgramState;
}
namespace vorendel::ui {
class Prompts;
}

namespace vorendel::diary {

// The main window: the calendar, the day's entry and the menus.
class frmMain final : public QMainWindow {
    Q_OBJECT
public:
    frmMain(app::ProgramState &state, ui::Prompts &prompts, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();

    app::ProgramState &m_state;
    ui::Prompts &m_prompts;
};

}  // namespace vorendel::diary
