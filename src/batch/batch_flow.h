#pragma once

#include "fleet/adapter_choice.h"
#include "fleet/plan_check.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace nimbrax::ui {
class DialogRunner;
class MessageBoxes;
} // namespace nimbrax::ui

namespace nimbrax::batch {

class BatchRun;

// What a batch needs of the window it runs from.
struct BatchWindow {
    QWidget* parent = nullptr; // the dialogs' parent
    ui::MessageBoxes* messageBoxes = nullptr;
    ui::DialogRunner* dialogRunner = nullptr; // the password prompt (a test answers it)
    // The adapters the run finds and sends on: the window's, asked when a run starts.
    std::function<std::vector<fleet::AdapterPick>()> adapters;
    // The window lets go of its family sockets before the run (a second socket on the ports
    // would not bind), and binds them again and finds once it is over.
    std::function<void()> release;
    std::function<void()> resume;
};

// Runs planned devices through the one fleet path from the window: a check find, the
// preview (before -> after, problems marked and blocking), on Send one password prompt (or
// a secrets file), the apply on a worker thread with the progress dialog and Cancel, then
// the results. The window's own finding is paused for the run, and a find follows it.
class BatchFlow : public QObject {
    Q_OBJECT

public:
    explicit BatchFlow(BatchWindow window, QObject* parent = nullptr);
    ~BatchFlow() override;

    // Starts a run; `title` captions its dialogs ("선택한 장치 설정", "복원", "되돌리기"), the
    // journal records it as `command` ("apply", "restore", "undo"), as the command line does.
    // Refused with a message while another run is on.
    void Start(std::vector<fleet::PlannedDevice> planned, const QString& title,
               std::string command = "apply");
    bool running() const;

signals:
    // The run is over (sent, cancelled before sending, or failed) and the window finds again.
    void finished();

private:
    friend class BatchRun;
    void Finished();

    BatchWindow m_window;
    std::unique_ptr<BatchRun> m_run;
};

} // namespace nimbrax::batch
