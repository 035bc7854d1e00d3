#include "settings/windows/frmConfig.h"

#include "settings/windows/frmFTP.h"
#include "ui/Placement.h"
#include "ui/Prompts.h"
#include "ui/TextBoxes.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace vorendel::settings {

namespace {

constexpr int InnerWidth = 9000;
constexpr int InnerHeight = 7095;

QLabel *placeholderList(const QString &text, QWidget *frame)
{
    auto *label = new QLabel(text, frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

struct TemplateSection {
    QString caption;
    QPlainTextEdit *box;
    const ui::KeptLineBreaks *text;
    const QString &marker;
};

}  // namespace

frmConfig::frmConfig(const FormatSettings &format, const FtpSettings &ftp, ui::Prompts &prompts, QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags()), m_format(format), m_ftp(ftp), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("HTML書式設定"));
    buildControls();
    Form_Load();
}

void frmConfig::buildControls()
{
    setFixedSize(ui::twipsSize(InnerWidth, InnerHeight, this));
    Label1 = ui::place(new QLabel(QStringLiteral("ヘッダ："), this), "Label1", 120, 120, 1200, 255);
    txtHeader = ui::place(ui::templateBox(this, QStringLiteral("ヘッダ")), "txtHeader", 1320, 120, 7560, 1335);
    Label2 = ui::place(new QLabel(QStringLiteral("ループ部分："), this), "Label2", 120, 1560, 1200, 255);
    txtLoop = ui::place(ui::templateBox(this, QStringLiteral("ループ部分")), "txtLoop", 1320, 1560, 7560, 1815);
    Label3 = ui::place(new QLabel(QStringLiteral("フッタ："), this), "Label3", 120, 3480, 1200, 255);
    txtFooter = ui::place(ui::templateBox(this, QStringLiteral("フッタ")), "txtFooter", 1320, 3480, 7560, 1335);
    m_headerText = new ui::KeptLineBreaks(txtHeader);
    m_loopText = new ui::KeptLineBreaks(txtLoop);
    m_footerText = new ui::KeptLineBreaks(txtFooter);
    optCrLfToBR = ui::place(new QCheckBox(QStringLiteral("改行を<br>に変換"), this), "optCrLfToBR", 1320, 4920, 2400, 255);
    optReverse = ui::place(new QCheckBox(QStringLiteral("日付逆順(31日→1日）(&R)"), this), "optReverse", 3960, 4920, 3000, 255);
    Frame1 = ui::place(new QGroupBox(QStringLiteral("ループ部分の特殊文字"), this), "Frame1", 120, 5280, 4320, 1215);
    Label4 = ui::place(placeholderList(QStringLiteral("[%T : タイトル] [%Y : 年] [%M : 月] [%D : 日] [%W : 曜日（漢字）] "
                                                  "[%S : 本文] [%G : 元号] [%E : 和暦の年]"),
                                   Frame1),
                   "Label4", 120, 240, 4080, 855);
    Frame2 = ui::place(new QGroupBox(QStringLiteral("ヘッダ＆フッタ部分"), this), "Frame2", 4560, 5280, 4320, 1215);
    Label6 = ui::place(placeholderList(QStringLiteral("[%Y : 年] [%M : 月] [%N : 次のファイル名] [%B : 前のファイル名] "
                                                  "[%G : 元号] [%E : 和暦の年]"),
                                   Frame2),
                   "Label6", 120, 240, 4080, 855);
    btnFTP = ui::place(new QPushButton(QStringLiteral("&FTP設定"), this), "btnFTP", 120, 6600, 1335, 375);
    btnPreview = ui::place(new QPushButton(QStringLiteral("プレビュー(&P)"), this), "btnPreview", 1560, 6600, 1335, 375);
    btnOK = ui::place(new QPushButton(QStringLiteral("&OK"), this), "btnOK", 6120, 6600, 1335, 375);
    btnCancel = ui::place(new QPushButton(QStringLiteral("キャンセル"), this), "btnCancel", 7560, 6600, 1335, 375);

    // No default button: Enter in a template box is a line break.
    for (QPushButton *button : {btnFTP, btnPreview, btnOK, btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(btnFTP, &QPushButton::clicked, this, &frmConfig::btnFTP_Click);
    connect(btnPreview, &QPushButton::clicked, this, &frmConfig::btnPreview_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmConfig::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmConfig::Form_Load()
{
    m_headerText->setText(m_format.Header);
    m_loopText->setText(m_format.Loop);
    m_footerText->setText(m_format.Footer);
    optReverse->setChecked(m_format.Reverse);
    optCrLfToBR->setChecked(m_format.ReturnToBR);
}

bool frmConfig::refuseMarkerLine()
{
    const TemplateSection sections[] = {
        {QStringLiteral("ヘッダ"), txtHeader, m_headerText, HeaderEndMarker},
        {QStringLiteral("ループ部分"), txtLoop, m_loopText, LoopEndMarker},
        {QStringLiteral("フッタ"), txtFooter, m_footerText, FooterEndMarker},
    };
    for (const TemplateSection &section : sections) {
        if (!templateHoldsItsMarker(section.text->text(), section.marker))
            continue;
        m_prompts.message(this, ui::errorMessage(QStringLiteral("「") + section.caption +
                                                 QStringLiteral("」に、区切りの行「") + section.marker +
                                                 QStringLiteral("」と同じ行があります。\r\nこの行は QH.cfg "
                                                                "に保存できず失われるため、書き換えて下さい。")));
        section.box->setFocus();
        return true;
    }
    return false;
}

void frmConfig::btnOK_Click()
{
    if (refuseMarkerLine())
        return;
    emit formatSettingsAccepted(shownSettings());
    accept();
}

FormatSettings frmConfig::shownSettings() const
{
    FormatSettings shown = m_format;
    shown.Header = m_headerText->text();
    shown.Loop = m_loopText->text();
    shown.Footer = m_footerText->text();
    shown.Reverse = optReverse->checkState() != Qt::Unchecked;
    shown.ReturnToBR = optCrLfToBR->checkState() != Qt::Unchecked;
    return shown;
}

void frmConfig::btnPreview_Click()
{
    if (m_preview)
        m_preview(shownSettings(), *this);
}

void frmConfig::btnFTP_Click()
{
    // On the heap, watched: closing the main window deletes this window
    // with its children while the FTP settings window is still open.
    QPointer<frmFTP> window = new frmFTP(m_ftp, this);
    connect(window, &frmFTP::ftpSettingsAccepted, this, [this](const FtpSettings &edited) {
        m_ftp = edited;
        emit ftpSettingsAccepted(edited);
    });
    ui::placeBelowRightOfOwner(*window, *this);
    window->exec();
    delete window.data();
}

void frmConfig::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace vorendel::settings
