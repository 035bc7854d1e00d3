#include "settings/windows/frmFTP.h"

#include "settings/UrlCredentials.h"
#include "ui/Placement.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>


namespace vorendel::settings {

namespace {

constexpr int InnerWidth = 5010;
constexpr int DesignedInnerHeight = 3690;
constexpr int OuterHeightWithFrame = 4065;
constexpr int OuterHeightWithoutFrame = 1305;
constexpr int ButtonTopWithFrame = 3240;
constexpr int ButtonTopWithoutFrame = 480;

const QString PlainFtpWarning = QStringLiteral("パスワードが暗号化されません。ftpes://、ftps:// か sftp:// なら安全です");

// The row between the URL and the user name holds one line across the
// frame: a caption wider than that is set in a smaller font until it fits.
QLabel *fittedToWidth(QLabel *label, int width)
{
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > width && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    return label;
}

}  // namespace

frmFTP::frmFTP(const FtpSettings &shown, QWidget *parent) : QDialog(parent, ui::fixedDialogFlags()), m_shown(shown)
{
    setObjectName(QStringLiteral("frmFTP"));
    setWindowTitle(QStringLiteral("FTP設定"));
    buildControls();
    Form_Load();
}

void frmFTP::buildControls()
{
    optUseFTP = ui::place(new QCheckBox(QStringLiteral("FTPアップロード機能を使う"), this), "optUseFTP", 480, 120, 2415, 255);
    Frame1 = ui::place(new QGroupBox(QStringLiteral("設定"), this), "Frame1", 120, 480, 4815, 2655);
    Label1 = ui::place(new QLabel(QStringLiteral("&URL"), Frame1), "Label1", 120, 240, 375, 255);
    txtURL = ui::place(new QLineEdit(Frame1), "txtURL", 360, 600, 1815, 270);
    // In the free row between the URL and the user name, across the frame.
    lblPlainFtpWarning = ui::place(fittedToWidth(new QLabel(PlainFtpWarning, Frame1), ui::twips(4575, this)),
                                   "lblPlainFtpWarning", 120, 900, 4575, 255);
    Label4 = ui::place(new QLabel(QStringLiteral("ディレクトリ(&D)"), Frame1), "Label4", 2640, 240, 1095, 255);
    txtDirectory = ui::place(new QLineEdit(Frame1), "txtDirectory", 2760, 600, 1815, 270);
    Label2 = ui::place(new QLabel(QStringLiteral("ユーザー名(&N)"), Frame1), "Label2", 120, 1200, 1215, 255);
    txtUserName = ui::place(new QLineEdit(Frame1), "txtUserName", 360, 1560, 1815, 270);
    Label3 = ui::place(new QLabel(QStringLiteral("パスワード(&P)"), Frame1), "Label3", 2640, 1200, 1095, 255);
    txtPassword = ui::place(new QLineEdit(Frame1), "txtPassword", 2760, 1560, 1815, 270);
    optAutoUpload = ui::place(new QCheckBox(QStringLiteral("出力と同時にアップロード"), Frame1), "optAutoUpload", 480,
                          2160, 2775, 255);
    btnOK = ui::place(new QPushButton(QStringLiteral("&OK"), this), "btnOK", 960, ButtonTopWithFrame, 1335, 375);
    btnCancel = ui::place(new QPushButton(QStringLiteral("キャンセル"), this), "btnCancel", 2400, ButtonTopWithFrame, 1335, 375);

    // The labels' words without their access keys, for screen readers.
    txtURL->setAccessibleName(QStringLiteral("URL"));
    txtDirectory->setAccessibleName(QStringLiteral("ディレクトリ"));
    txtUserName->setAccessibleName(QStringLiteral("ユーザー名"));
    txtPassword->setAccessibleName(QStringLiteral("パスワード"));
    Label1->setBuddy(txtURL);
    Label4->setBuddy(txtDirectory);
    Label2->setBuddy(txtUserName);
    Label3->setBuddy(txtPassword);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
    Frame1->setVisible(false);
    btnOK->setDefault(true);  // Enter; Esc rejects the dialog, which is Cancel

    connect(optUseFTP, &QCheckBox::clicked, this, &frmFTP::applyLayoutRule);
    connect(txtURL, &QLineEdit::textChanged, this, &frmFTP::showPlainFtpWarning);
    connect(btnOK, &QPushButton::clicked, this, &frmFTP::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFTP::Form_Load()
{
    optUseFTP->setChecked(m_shown.UseFTP);
    txtURL->setText(m_shown.URL);
    txtDirectory->setText(m_shown.Directory);
    txtUserName->setText(m_shown.UserName);
    txtPassword->setText(m_shown.Password);
    optAutoUpload->setChecked(m_shown.AutoUpload);
    showPlainFtpWarning();
    applyLayoutRule();
}

void frmFTP::showPlainFtpWarning()
{
    lblPlainFtpWarning->setVisible(isPlainFtpUrl(txtURL->text()));
}

void frmFTP::applyLayoutRule()
{
    const bool used = optUseFTP->isChecked();
    Frame1->setVisible(used);
    const int buttonTop = ui::twips(used ? ButtonTopWithFrame : ButtonTopWithoutFrame, this);
    btnOK->move(btnOK->x(), buttonTop);
    btnCancel->move(btnCancel->x(), buttonTop);
    fitOuterHeight(used ? OuterHeightWithFrame : OuterHeightWithoutFrame);
}

// The heights are outer heights, title bar and borders included, so the
// inner height is what remains after the frame the platform reports. Until
// the window is on the screen the frame is not known, and the designed one
// (outer minus inner height) stands in; once shown, and whenever the
// window manager's frame arrives later, the window is fitted again.
void frmFTP::fitOuterHeight(int outerTwips)
{
    const QWindow *window = windowHandle();
    const bool frameKnown = window && window->isVisible();
    const QMargins frame = frameKnown ? window->frameMargins() : QMargins();
    m_frameHeight = frameKnown ? frame.top() + frame.bottom()
                               : ui::twips(OuterHeightWithFrame - DesignedInnerHeight, this);
    setFixedSize(ui::twips(InnerWidth, this), ui::twips(outerTwips, this) - m_frameHeight);
}

void frmFTP::fitToReportedFrame()
{
    const QWindow *window = windowHandle();
    if (!window || !window->isVisible())
        return;
    const QMargins frame = window->frameMargins();
    if (frame.top() + frame.bottom() != m_frameHeight)
        fitOuterHeight(optUseFTP->isChecked() ? OuterHeightWithFrame : OuterHeightWithoutFrame);
}

void frmFTP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The platform window is shown only after this event.
    QMetaObject::invokeMethod(this, &frmFTP::fitToReportedFrame, Qt::QueuedConnection);
}

void frmFTP::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    fitToReportedFrame();
}

void frmFTP::btnOK_Click()
{
    FtpSettings edited;
    edited.UseFTP = optUseFTP->isChecked();
    edited.UserName = txtUserName->text();
    edited.URL = txtURL->text();
    edited.Directory = txtDirectory->text();
    edited.Password = txtPassword->text();
    edited.AutoUpload = optAutoUpload->isChecked();
    // "ftp://taro:secret@host" keeps no password in the address, which is
    // written to FTP.cfg and shown in messages.
    takeCredentialsOutOfUrl(edited);
    emit ftpSettingsAccepted(edited);
    accept();
}

}  // namespace vorendel::settings
