#pragma once

#include "settings/FtpSettings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorendel::settings {

// The FTP settings window. It shows a copy of the record and hands the
// edited record back only on OK (ftpSettingsAccepted), before it closes;
// its owner stores it and applies it (transfer control, Upload item).
// Cancel and the close box hand back nothing.
class frmFTP final : public QDialog {
    Q_OBJECT
public:
    explicit frmFTP(const FtpSettings &shown, QWidget *parent = nullptr);

signals:
    // OK: the settings as the window shows them, the password taken out of the URL.
    void ftpSettingsAccepted(const vorendel::settings::FtpSettings &edited);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    // Shows the settings frame only while the upload is used, and fits the
    // window and its buttons around what is shown.
    void applyLayoutRule();
    // Under the URL box while it names plain FTP: the password goes unencrypted.
    void showPlainFtpWarning();
    void fitOuterHeight(int outerTwips);
    void fitToReportedFrame();
    void btnOK_Click();

    const FtpSettings m_shown;
    int m_frameHeight = 0;

    QCheckBox *optUseFTP = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtURL = nullptr;
    QLabel *lblPlainFtpWarning = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *txtDirectory = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *optAutoUpload = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

}  // namespace vorendel::settings
