#include "app/ClosingRequest.h"
#include "app/StartUp.h"
#include "app/TerminationSignals.h"
#include "workspace/ProgramState.h"
#include "ui/AppIcon.h"
#include "ui/FocusReturn.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Told to end from outside, the program closes its window as the person would.
    vorendel::app::ClosingRequest closing;
    vorendel::app::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vorendel::app::TerminationSignals::received, &closing,
                     &vorendel::app::ClosingRequest::request);
    application.setApplicationName(QStringLiteral("Vorendel"));
    application.setWindowIcon(vorendel::ui::appIcon());
    // The main window ends the program itself, whatever other windows are open.
    application.setQuitOnLastWindowClosed(false);
    vorendel::ui::returnFocusToOwners(application);

    // Standard buttons read 再試行, キャンセル, はい, いいえ as on a Japanese desktop.
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);

    vorendel::workspace::ProgramState state;
    state.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
    vorendel::ui::DialogPrompts prompts;
    if (!vorendel::app::StartUp(state, prompts, closing))
        return 0;
    return application.exec();
}
