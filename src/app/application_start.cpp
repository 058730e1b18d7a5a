#include "app/application_start.h"

#include "app/display_choice.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace nimbrax::app {
namespace {

// A text of the message's context, kept as Qt gave it: none is not the same as empty.
struct HeldText {
    explicit HeldText(const char* given)
        : isSet(given != nullptr)
        , text(isSet ? given : "") {}
    const char* get() const { return isSet ? text.c_str() : nullptr; }

    bool isSet;
    std::string text;
};

struct HeldMessage {
    QtMsgType type;
    QString text;
    HeldText file;
    int line;
    HeldText function;
    HeldText category;
};

// Used while the application object is constructed; never destroyed, so that a message from
// another thread at the end of that time still finds it.
struct Holding {
    std::mutex mutex;
    std::vector<HeldMessage> messages;
    QtMessageHandler previous = nullptr;
    std::string noDisplayLine;
};

Holding& TheHolding() {
    static auto* holding = new Holding;
    return *holding;
}

void Replay(const HeldMessage& held, QtMessageHandler handler) {
    const QMessageLogContext context(held.file.get(), held.line, held.function.get(),
                                     held.category.get());
    handler(held.type, context, held.text);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Holding& holding = TheHolding();
    const std::lock_guard lock(holding.mutex);
    if (type != QtFatalMsg) {
        holding.messages.push_back({type, text, HeldText(context.file), context.line,
                                    HeldText(context.function), HeldText(context.category)});
        return;
    }
    // The only fatal error while the application object is made: no platform plugin could open
    // a display. Qt's account of why is for those who asked for it.
    if (qEnvironmentVariableIsSet("QT_DEBUG_PLUGINS")) {
        for (const HeldMessage& held : holding.messages) {
            Replay(held, holding.previous);
        }
    }
    std::fputs((holding.noDisplayLine + "\n").c_str(), stderr);
    std::_Exit(kNoDisplay);
}

} // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
    Holding& holding = TheHolding();
    holding.noDisplayLine =
        NoDisplayLine([](const char* name) { return std::getenv(name); }, argc, argv);
    holding.previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(holding.previous);
    const std::lock_guard lock(holding.mutex);
    for (const HeldMessage& held : holding.messages) {
        Replay(held, holding.previous);
    }
    holding.messages.clear();
    return application;
}

} // namespace nimbrax::app
