#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vorendel::workspace {
struct ProgramState;
}

namespace vorendel::upload {

// Picks the HTML page of the set folder to upload. OK puts its name into
// UploadFileName; Cancel, the close box and Esc leave UploadFileName as it
// was (the Upload command has emptied it).
class frmSelectFile final : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectFile(workspace::ProgramState &state, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void fllList_SelectionChanged();
    void btnOK_Click();

    workspace::ProgramState &m_state;

    QListWidget *fllList = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

}  // namespace vorendel::upload
