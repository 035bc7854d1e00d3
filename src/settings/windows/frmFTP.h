#pragma once

#include "settings/FtpSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorendel::settings {

// The FTP settings window. It edits the record only on OK, and then hands
// the record on through applyFtpSettings (transfer control, Upload item).
class frmFTP final : public QDialog {
    Q_OBJECT
public:
    frmFTP(FtpSettings &settings, std::function<void()> applyFtpSettings, QWidget *parent = nullptr);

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

    FtpSettings &m_settings;
    std::function<void()> m_applyFtpSettings;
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
