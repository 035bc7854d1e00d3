#pragma once

#include "settings/FormatSettings.h"
#include "settings/FtpSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vorendel::ui {
class KeptLineBreaks;
class Prompts;
}

namespace vorendel::settings {

// The format settings window: the three templates and two of the flags,
// with the placeholders listed for reference. It shows copies of the
// records and hands the edited format settings back only on OK
// (formatSettingsAccepted); Cancel and the close box hand back nothing. Its
// FTP button leads to the FTP settings window, whose own OK is handed back
// at once (ftpSettingsAccepted) and stands whatever this window does
// afterwards; the FTP window opened again from here shows it.
class frmConfig final : public QDialog {
    Q_OBJECT
public:
    frmConfig(const FormatSettings &format, const FtpSettings &ftp, ui::Prompts &prompts, QWidget *parent = nullptr);

    // What the preview button does with the templates and flags as the
    // window shows them, not yet applied; without it the button does nothing.
    using Preview = std::function<void(const FormatSettings &shown, QWidget &window)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

signals:
    // OK: the record given with the window's templates and flags in place.
    void formatSettingsAccepted(const vorendel::settings::FormatSettings &edited);
    // OK in the FTP settings window opened from here.
    void ftpSettingsAccepted(const vorendel::settings::FtpSettings &edited);

protected:
    // Neither Enter nor Esc closes the window: Enter belongs to the template boxes.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void btnOK_Click();
    void btnFTP_Click();
    void btnPreview_Click();
    // FormatSettings with the window's boxes in place of its templates and flags.
    FormatSettings shownSettings() const;
    // A template line equal to its section's end marker cannot be kept in
    // QH.cfg; the person is told and the window stays open.
    bool refuseMarkerLine();

    const FormatSettings m_format;
    // What the FTP settings window opened from here shows: the given
    // record, then the last one its OK handed back.
    FtpSettings m_ftp;
    ui::Prompts &m_prompts;
    Preview m_preview;

    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtHeader = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *txtLoop = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *txtFooter = nullptr;
    QCheckBox *optCrLfToBR = nullptr;
    QCheckBox *optReverse = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label4 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *btnFTP = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    // The templates as the boxes give them back: line breaks the person did
    // not touch as QH.cfg held them.
    ui::KeptLineBreaks *m_headerText = nullptr;
    ui::KeptLineBreaks *m_loopText = nullptr;
    ui::KeptLineBreaks *m_footerText = nullptr;
};

}  // namespace vorendel::settings
