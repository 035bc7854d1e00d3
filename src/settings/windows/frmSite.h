#pragma once

#include "settings/SiteSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorendel::ui {
class KeptLineBreaks;
class Prompts;
}

namespace vorendel::settings {

// サイト設定: the site's address, title and author (for the feed), the
// ruby choice and the index page's three templates, with their
// placeholders listed. It shows a copy of the record and hands the edited
// one back only on OK (siteSettingsAccepted), the address made to end in
// "/"; an address that is no absolute http(s) URL is refused with a box
// and the window stays open. Cancel and the close box hand back nothing.
class frmSite final : public QDialog {
    Q_OBJECT
public:
    frmSite(const SiteSettings &site, ui::Prompts &prompts, QWidget *parent = nullptr);

    // What the preview button does with the settings as the window shows them.
    using Preview = std::function<void(const SiteSettings &shown, QWidget &window)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

signals:
    void siteSettingsAccepted(const vorendel::settings::SiteSettings &edited);

private:
    void buildControls();
    void Form_Load();
    void btnOK_Click();
    void btnPreview_Click();
    void txtSiteUrl_Change();
    SiteSettings shownSettings() const;

    const SiteSettings m_site;
    ui::Prompts &m_prompts;
    Preview m_preview;

    QLineEdit *txtSiteUrl = nullptr;
    QLineEdit *txtSiteTitle = nullptr;
    QLineEdit *txtSiteAuthor = nullptr;
    QLabel *lblFeedNote = nullptr;
    QCheckBox *optRuby = nullptr;
    QPlainTextEdit *txtIndexHeader = nullptr;
    QPlainTextEdit *txtIndexLoop = nullptr;
    QPlainTextEdit *txtIndexFooter = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    ui::KeptLineBreaks *m_headerText = nullptr;
    ui::KeptLineBreaks *m_loopText = nullptr;
    ui::KeptLineBreaks *m_footerText = nullptr;
};

}  // namespace vorendel::settings
