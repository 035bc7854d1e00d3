#include "ui/PageOpener.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <system_error>

namespace vorendel::ui {
namespace {

namespace fs = std::filesystem;

const QString Opener = QStringLiteral("xdg-open");

QString pathText(const fs::path &page)
{
    return QDir::toNativeSeparators(QString::fromStdString(page.string()));
}

// One run of the opener, watched until it ends. It goes with its parent
// window: a run still going then (xdg-open waits for a browser it started
// itself) is ended without a word, and the browser stays open.
class OpenerRun final : public QObject {
public:
    OpenerRun(QWidget *parent, const fs::path &page, Prompts &prompts)
        : QObject(parent ? static_cast<QObject *>(parent) : QCoreApplication::instance()), m_parent(parent),
          m_page(page), m_prompts(prompts), m_process(new QProcess(this))
    {
        m_process->setProgram(Opener);
        m_process->setArguments({pathText(page)});
        // Whatever the opener or the browser writes goes where the program's own output goes,
        // as with any program the desktop starts; nothing waits on a full pipe.
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_process->setStandardInputFile(QProcess::nullDevice());
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A crash is reported by finished() as well.
            if (error == QProcess::FailedToStart)
                failed();
        });
        connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exitCode != 0)
                failed();
            else
                deleteLater();
        });
        m_process->start();
    }

    ~OpenerRun() override
    {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }

private:
    void failed()
    {
        m_process->disconnect(this);
        QWidget *over = QApplication::activeModalWidget();
        if (!over)
            over = m_parent.data();
        m_prompts.message(over, pageNotOpenedMessage(m_page));
        deleteLater();
    }

    QPointer<QWidget> m_parent;
    fs::path m_page;
    Prompts &m_prompts;
    QProcess *m_process;
};

}  // namespace

Message pageNotOpenedMessage(const std::filesystem::path &page)
{
    return {ProgramShortName,
            QStringLiteral("ページを開けませんでした。\n") + pathText(page) +
                QStringLiteral("\nブラウザーで開いて下さい。"),
            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok};
}

void openPage(QWidget *parent, const std::filesystem::path &page, Prompts &prompts)
{
    // The opener and the box need the whole path: the person opens it by hand.
    std::error_code error;
    fs::path whole = fs::absolute(page, error);
    if (error)
        whole = page;
    new OpenerRun(parent, whole, prompts);
}

}  // namespace vorendel::ui
