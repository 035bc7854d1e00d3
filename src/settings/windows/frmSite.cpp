/*
 * Runs the site settings dialog. The constructor copies the given record, creates the controls and
 * then fills them from that copy, so the caller's record is never written to. shownSettings reads
 * the controls back over a fresh copy, and both OK and the preview button start from it. Only OK
 * checks the address; it emits the edited record first and closes the window after. The feed note
 * follows the address box on each change of its text.
 */
#include "settings/windows/frmSite.h"

#include "ui/Placement.h"
#include "ui/Prompts.h"
#include "ui/TextBoxes.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vorendel::settings {

namespace {

// In twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, so 9000 by 8295 is 600 by 553 pixels.
// The positions given to ui::place must fit inside these.
constexpr int InnerWidth = 9000;
constexpr int InnerHeight = 8295;

QLineEdit *lineBox(QWidget *parent, const QString &accessibleName)
{
    auto *box = new QLineEdit(parent);
    // The name is passed without the access key mark that the box's label carries, as in "(&A)".
    box->setAccessibleName(accessibleName);
    return box;
}

// The label of a box, its access key leading to the box.
QLabel *labelFor(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}

}  // namespace

frmSite::frmSite(const SiteSettings &site, ui::Prompts &prompts, QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags()), m_site(site), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmSite"));
    setWindowTitle(QStringLiteral("サイト設定"));
    // buildControls must come first, because Form_Load writes through the control pointers, which
    // are null until then.
    buildControls();
    Form_Load();
}

void frmSite::buildControls()
{
    setFixedSize(ui::twipsSize(InnerWidth, InnerHeight, this));
    txtSiteUrl = ui::place(lineBox(this, QStringLiteral("公開アドレス")), "txtSiteUrl", 1920, 120, 6960, 300);
    ui::place(labelFor(QStringLiteral("公開アドレス(&A)"), txtSiteUrl, this), "lblSiteUrl", 120, 150, 1800, 255);
    // Created without text; txtSiteUrl_Change decides whether it says anything.
    lblFeedNote = ui::place(new QLabel(this), "lblFeedNote", 1920, 450, 6960, 255);
    txtSiteTitle = ui::place(lineBox(this, QStringLiteral("サイト名")), "txtSiteTitle", 1920, 780, 6960, 300);
    ui::place(labelFor(QStringLiteral("サイト名(&T)"), txtSiteTitle, this), "lblSiteTitle", 120, 810, 1800, 255);
    txtSiteAuthor = ui::place(lineBox(this, QStringLiteral("著者")), "txtSiteAuthor", 1920, 1200, 6960, 300);
    ui::place(labelFor(QStringLiteral("著者(&W)"), txtSiteAuthor, this), "lblSiteAuthor", 120, 1230, 1800, 255);
    optRuby = ui::place(new QCheckBox(QStringLiteral("ルビ記法を変換(&U)"), this), "optRuby", 1920, 1620, 3000, 255);
    optRuby->setAccessibleName(QStringLiteral("ルビ記法を変換"));

    txtIndexHeader = ui::place(ui::templateBox(this, QStringLiteral("目次のヘッダ")), "txtIndexHeader", 1920, 2040, 6960, 1335);
    ui::place(labelFor(QStringLiteral("目次のヘッダ(&H)："), txtIndexHeader, this), "lblIndexHeader", 120, 2040, 1800, 255);
    txtIndexLoop = ui::place(ui::templateBox(this, QStringLiteral("目次のループ部分")), "txtIndexLoop", 1920, 3480, 6960, 1335);
    ui::place(labelFor(QStringLiteral("目次のループ部分(&L)："), txtIndexLoop, this), "lblIndexLoop", 120, 3480, 1800, 255);
    txtIndexFooter = ui::place(ui::templateBox(this, QStringLiteral("目次のフッタ")), "txtIndexFooter", 1920, 4920, 6960, 1335);
    ui::place(labelFor(QStringLiteral("目次のフッタ(&F)："), txtIndexFooter, this), "lblIndexFooter", 120, 4920, 1800, 255);
    // The template texts go in and out through these three objects, not through the boxes
    // themselves: Form_Load sets them and shownSettings reads them, so a new template box needs
    // one as well.
    m_headerText = new ui::KeptLineBreaks(txtIndexHeader);
    m_loopText = new ui::KeptLineBreaks(txtIndexLoop);
    m_footerText = new ui::KeptLineBreaks(txtIndexFooter);

    auto *legend = ui::place(new QLabel(QStringLiteral("目次の特殊文字　どの部分でも：[%IT : サイト名] [%IA : 著者] "
                                                       "[%IU : 公開アドレス]\nループ部分（日記のある月ごと）で：[%IY : 年] "
                                                       "[%IM : 月] [%IP : 月のページのファイル名] [%IC : 日記の数]\n"
                                                       "[%IF : 最初の日のタイトル] [%IL : 最後の日のタイトル]"),
                                         this),
                             "lblIndexLegend", 120, 6360, 8760, 1095);
    legend->setWordWrap(true);
    legend->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnPreview = ui::place(new QPushButton(QStringLiteral("プレビュー(&P)"), this), "btnPreview", 120, 7800, 1335, 375);
    btnOK = ui::place(new QPushButton(QStringLiteral("OK"), this), "btnOK", 6120, 7800, 1335, 375);
    btnCancel = ui::place(new QPushButton(QStringLiteral("キャンセル"), this), "btnCancel", 7560, 7800, 1335, 375);
    // Enter in an address, title or author box is OK, as in any settings
    // window; in a template box it stays a line break, which the box keeps.
    // Esc is キャンセル.
    for (QPushButton *button : {btnPreview, btnOK, btnCancel})
        button->setAutoDefault(false);
    btnOK->setDefault(true);
    // Tab order is a chain of neighbouring pairs: ten widgets give nine setTabOrder calls, each
    // starting where the last one ended. A new control belongs in this list at its place on the
    // window.
    const QList<QWidget *> order = {txtSiteUrl,   txtSiteTitle,   txtSiteAuthor, optRuby, txtIndexHeader,
                                    txtIndexLoop, txtIndexFooter, btnPreview,    btnOK,   btnCancel};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(txtSiteUrl, &QLineEdit::textChanged, this, &frmSite::txtSiteUrl_Change);
    connect(btnPreview, &QPushButton::clicked, this, &frmSite::btnPreview_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmSite::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSite::Form_Load()
{
    txtSiteUrl->setText(m_site.url);
    txtSiteTitle->setText(m_site.title);
    txtSiteAuthor->setText(m_site.author);
    optRuby->setChecked(m_site.convertRuby);
    m_headerText->setText(m_site.indexHeader);
    m_loopText->setText(m_site.indexLoop);
    m_footerText->setText(m_site.indexFooter);
    // Called by hand because setText emits textChanged only when the text differs: with an empty
    // address the box stays as it was, no signal comes, and the note would stay blank.
    txtSiteUrl_Change();
}

void frmSite::txtSiteUrl_Change()
{
    // Trimmed first, so an address of spaces alone counts as none and the note is shown.
    lblFeedNote->setText(txtSiteUrl->text().trimmed().isEmpty()
                             ? QStringLiteral("公開アドレスがないため、フィードは作られません。")
                             : QString());
}

SiteSettings frmSite::shownSettings() const
{
    // Starting from the stored record keeps the value of any field this window has no control for.
    SiteSettings shown = m_site;
    shown.url = txtSiteUrl->text();
    shown.title = txtSiteTitle->text();
    shown.author = txtSiteAuthor->text();
    shown.convertRuby = optRuby->checkState() != Qt::Unchecked;
    shown.indexHeader = m_headerText->text();
    shown.indexLoop = m_loopText->text();
    shown.indexFooter = m_footerText->text();
    return shown;
}

void frmSite::btnOK_Click()
{
    SiteSettings edited = shownSettings();
    // The typed address is replaced by what siteUrlFrom returns. No value means it is refused: the
    // message is shown, the focus goes back to the address box, and nothing is emitted or closed.
    const std::optional<QString> url = siteUrlFrom(edited.url);
    if (!url) {
        m_prompts.message(this, ui::errorMessage(QStringLiteral("公開アドレスは、http:// か https:// で始まる"
                                                                "アドレスで入力して下さい（例：https://example.jp/diary/）。")));
        txtSiteUrl->setFocus();
        return;
    }
    edited.url = *url;
    // Emitted before accept, so a directly connected slot has handled the record by the time the
    // dialog closes.
    emit siteSettingsAccepted(edited);
    accept();
}

void frmSite::btnPreview_Click()
{
    // Calling an empty std::function throws, so without setPreview the button does nothing. The
    // preview gets the settings as typed: the address has not been through siteUrlFrom here.
    if (m_preview)
        m_preview(shownSettings(), *this);
}

}  // namespace vorendel::settings
