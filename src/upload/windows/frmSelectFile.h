#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <optional>

class QListWidget;
class QPushButton;

namespace vorendel::upload {

// Picks the HTML page of the set folder to upload. OK gives the selected
// page's name; Cancel and the close box give nothing; Esc leaves the window
// open.
class frmSelectFile final : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectFile(std::filesystem::path setFolder, QWidget *parent = nullptr);

    // Shows the window modally until it closes: the chosen page's name (no
    // folder part), or nothing when the person cancelled or closed it.
    std::optional<QString> choose();
    // What OK chose, once the window has closed; nothing until then, or
    // when the window was cancelled.
    std::optional<QString> choice() const { return m_choice; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void fllList_SelectionChanged();
    void btnOK_Click();

    std::filesystem::path m_setFolder;
    std::optional<QString> m_choice;

    QListWidget *fllList = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

}  // namespace vorendel::upload
