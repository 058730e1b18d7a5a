#include "app/application_start.h"

#include "app/display_choice.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace nimbrax::app {
namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
    std::string file;
    int line;
    std::string function;
    std::string category;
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
    const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                     held.category.c_str());
    handler(held.type, context, held.text);
}

const char* Text(const char* text) {
    return text == nullptr ? "" : text;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Holding& holding = TheHolding();
    const std::lock_guard lock(holding.mutex);
    if (type != QtFatalMsg) {
        holding.messages.push_back({type, text, Text(context.file), context.line,
                                    Text(context.function), Text(context.category)});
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
