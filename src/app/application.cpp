/*
 * Takes the program from its command line to the end of its last window. RunApplication answers
 * the informational options, creates the application object, settles the language and builds the
 * services, then passes them to RunDetector. RunDetector holds the instance lock and runs one
 * window per pass of its loop; choosing a language ends one pass and begins the next with a new
 * window.
 */
#include "app/application.h"

#include "adapters/adapter_query.h"
#include "app/application_icon.h"
#include "app/application_start.h"
#include "app/command_line.h"
#include "app/language_choice.h"
#include "app/main_window.h"
#include "app/settings_profile.h"
#include "app/step_clock.h"
#include "app/window_layout.h"
#include "platform/debug_output.h"
#include "platform/single_instance_lock.h"
#include "report/terminal_text.h"
#include "resources/project_info.h"
#include "resources/string_ids.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"

#include <QApplication>
#include <QPoint>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace nimbrax::app {

int RunDetector(const WindowServices& services, const std::string& instanceLockName) {
    // Lives until the function returns, so it spans every window of the loop, including the change
    // from one to the next.
    const platform::SingleInstanceLock instanceLock(instanceLockName);
    using LockState = platform::SingleInstanceLock::State;
    if (instanceLock.state() == LockState::HeldByAnotherCopy) {
        services.messageBoxes.showString(nullptr, resources::string_ids::kAlreadyRunning);
        return kAlreadyRunning;
    }
    // A lock that cannot even be tried says nothing about another copy: start without it.
    if (instanceLock.state() == LockState::Unavailable) {
        platform::WriteDebugLine("Single-instance lock not taken, starting anyway: " +
                                 report::EscapeControls(instanceLock.problem()));
    }
    std::optional<QPoint> place;
    for (;;) {
        CNimbraxDetectorNewDlg window(services);
        const WindowLayout layout = LoadWindowLayout();
        RestoreWindowGeometry(window, layout);
        // Where the window stood before a change of language; Wayland places windows itself.
        if (place && QGuiApplication::platformName() != QLatin1String("wayland")) {
            // Comes after the stored geometry is restored, so this position wins over the stored
            // one. The first pass has no place yet.
            window.move(*place);
        }
        window.OnInitDialog();
        RestoreListLayout(window, layout);
        services.dialogRunner.run(window);
        // Saved before the language is looked at, so that a following pass loads the layout this
        // window ended with.
        SaveWindowLayout(LayoutOf(window));
        const auto language = window.languageChosen();
        if (!language) {
            return EXIT_SUCCESS;
        }
        SaveLanguageEntry(*language);
        // Read while the window still exists: it is destroyed at the end of this pass, before the
        // next one is built.
        place = window.pos();
    }
}

int RunApplication(int argc, char** argv) {
    // An answered option ends the program before a QApplication exists, so it needs no display.
    if (const auto status = AnswerInfoOptions(argc, argv, std::cout)) {
        return *status;
    }
    // Declared before the services, so it is destroyed after them and after every window.
    const auto application = StartApplication(argc, argv);
    const ui::Language language = ChooseLanguage(LoadLanguageEntry(), std::getenv);
    // Must precede the window, whose controls look up their translated texts while they are built.
    // A failure is only logged and the start goes on.
    if (!ui::UseLanguage(language)) {
        platform::WriteDebugLine("English translation not loaded, the window stays Korean: " +
                                 ui::EnglishTranslationFile().toStdString());
    }
    QApplication::setWindowIcon(ApplicationIcon());
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(resources::kApplicationId));

    ui::ModalMessageBoxes messageBoxes;
    ui::ModalDialogRunner dialogRunner;
    const adapters::SystemAdapterQuery adapterQuery;
    SettingsAdapterProfile profile;
    const WindowServices services{messageBoxes, dialogRunner, SystemStepClock(), adapterQuery,
                                  profile};
    return RunDetector(services);
}

} // namespace nimbrax::app
