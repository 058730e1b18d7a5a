/*
 * Takes planned devices through a check, a preview, the sending and the results, with the network
 * work on a second thread. BatchFlow admits one run at a time and calls the window's release
 * first. BatchRun then moves on by callbacks: the check's report opens the preview, accepting it
 * starts the send, and the send's report opens the results. From the preview on, each ending goes
 * through Finish, which closes the network, resumes the window and queues the run's removal.
 */
#include "batch/batch_flow.h"

#include "batch/preview_dialog.h"
#include "batch/progress_dialog.h"
#include "batch/result_texts.h"
#include "batch/results_dialog.h"
#include "fleet/journal.h"
#include "fleet/search_network.h"
#include "password/pass_dlg.h"
#include "ui/dialog_runner.h"
#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QPushButton>
#include <atomic>
#include <thread>

namespace nimbrax::batch {

namespace {

using namespace std::chrono_literals;

// Each find's listen: the command line's default, so both front ends see the same devices.
constexpr std::chrono::milliseconds kFindWait = 2000ms;

// Server devices and devices the check found unchanged do not count: a batch of five in which just
// one Server device changes gets no prompt.
bool NeedsDevicePassword(const fleet::ApplyReport& check) {
    for (const fleet::DeviceOutcome& device : check.devices) {
        if (device.changed && device.family != protocol::DeviceFamily::Server) {
            return true;
        }
    }
    return false;
}

} // namespace

// One run from the check find to the results. The network and the apply live on a worker
// thread while it runs; the worker reports by queued calls only.
class BatchRun : public QObject {
public:
    BatchRun(BatchFlow& flow, const BatchWindow& window, std::vector<fleet::PlannedDevice> planned,
             QString title, std::string command)
        : m_flow(flow)
        , m_window(window)
        , m_planned(std::move(planned))
        , m_title(std::move(title))
        , m_command(std::move(command)) {}

    // Raises the cancel flag before joining, as the worker uses this object's network and plan
    // until it ends. Calls queued to this object that have not run yet are dropped by Qt along
    // with the QObject.
    ~BatchRun() override {
        m_cancel = true;
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }

    // False when the network could not be opened (a message said why).
    bool Open() {
        // One adapter that cannot be added fails the whole opening and leaves m_network null, so
        // Check may follow only a true result.
        fleet::DeviceSearch search(
            std::vector(protocol::kFamilyOrder.begin(), protocol::kFamilyOrder.end()),
            [](const std::string&) {});
        for (const fleet::AdapterPick& adapter : m_window.adapters()) {
            if (const auto error = search.AddAdapter(adapter)) {
                m_window.messageBoxes->show(
                    m_window.parent,
                    QCoreApplication::translate("Batch", "장치를 찾을 수 없습니다: %1")
                        .arg(OutsideText(*error)));
                return false;
            }
        }
        m_network = std::make_unique<fleet::SearchNetwork>(std::move(search));
        return true;
    }

    void Check() {
        fleet::ApplyOptions options;
        options.wait = kFindWait;
        options.check = true;
        RunOnWorker(options, nullptr, [this](fleet::ApplyReport report) { Preview(report); });
    }

private:
    // Runs the apply on the worker; `done` gets its report on the window's thread.
    void RunOnWorker(fleet::ApplyOptions options, fleet::Journal* journal,
                     std::function<void(fleet::ApplyReport)> done) {
        // The previous stage's thread has queued its report but may still be joinable, and
        // assigning over a joinable std::thread would end the process.
        if (m_worker.joinable()) {
            m_worker.join();
        }
        fleet::ApplyHooks hooks;
        hooks.cancel = &m_cancel;
        // Reset while no worker runs, so the send does not start from counts left by the check.
        m_counts.sent = m_counts.verified = m_counts.failed = 0;
        m_counts.verifying = false;
        hooks.progress = [this](const fleet::ApplyProgress& progress) {
            const bool verifying = progress.stage == fleet::ApplyStage::Verifying;
            // Sending reports a running total, which is stored; verifying reports one device at a
            // time, which is counted, anything but Verified as failed. Three Verified devices and
            // one other give 3 and 1. A Verifying report without a device changes just the stage
            // shown.
            if (progress.stage == fleet::ApplyStage::Sending) {
                m_counts.sent = progress.done;
            } else if (verifying && progress.device != nullptr) {
                ++(progress.device->result == fleet::DeviceResult::Verified ? m_counts.verified
                                                                            : m_counts.failed);
            } else if (progress.stage != fleet::ApplyStage::Waiting && !verifying) {
                return;
            }
            m_counts.verifying = verifying;
            // One update waits at a time and shows the counts as they are when it runs: a
            // burst of devices is one repaint, not hundreds queued ahead of the user's input.
            if (!m_counts.pending.exchange(true)) {
                QMetaObject::invokeMethod(
                    this, [this] { ShowProgress(); }, Qt::QueuedConnection);
            }
        };
        // The report goes back to the window's thread in a queued call, so the callback may touch
        // widgets there. The journal must stay valid until this thread is joined.
        m_worker = std::thread(
            [this, options = std::move(options), journal, hooks, done = std::move(done)]() mutable {
                fleet::ApplyReport report =
                    fleet::Apply(*m_network, m_planned, options, journal, hooks);
                QMetaObject::invokeMethod(
                    this, [done = std::move(done), report = std::move(report)] { done(report); },
                    Qt::QueuedConnection);
            });
    }

    void ShowProgress() {
        // Cleared before the counts are read: progress arriving in between queues a further
        // update, whereas clearing it afterwards could lose the last one. During the check there
        // is no progress dialog to update.
        m_counts.pending = false;
        if (m_progress) {
            m_progress->Show(m_counts.sent, m_counts.verified, m_counts.failed, m_counts.verifying);
        }
    }

    void Preview(const fleet::ApplyReport& check) {
        // Kept for Send, which takes from it whether a password is needed and how many devices
        // change.
        m_check = check;
        m_preview = new PreviewDialog(m_title, fleet::PreviewOf(check), m_window.parent);
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_preview, &QDialog::finished, this, [this](int result) {
            if (result == QDialog::Accepted) {
                Send(m_preview->secretsFile());
            } else {
                Finish();
            }
        });
        // The rows, their columns' widths and the showing each in an event of its own, so that
        // none holds the window's thread past a frame for a batch of hundreds.
        QMetaObject::invokeMethod(
            m_preview,
            [preview = m_preview.data()] {
                preview->FitColumns();
                QMetaObject::invokeMethod(preview, &QDialog::open, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    // Gathers what the send needs before the apply starts: passwords from a secrets file or a
    // prompt where needed, then an open journal. A failure or a cancelled prompt ends the run with
    // nothing sent.
    void Send(const std::optional<QString>& secretsFile) {
        fleet::ApplyOptions options;
        options.wait = kFindWait;
        options.leaveOutWrongPasswords = true;
        options.run = fleet::NewRun(m_command);
        if (secretsFile) {
            auto read = fleet::ReadSecretsFile(secretsFile->toStdString());
            if (const auto* error = std::get_if<std::string>(&read)) {
                m_window.messageBoxes->show(m_window.parent, OutsideText(*error));
                Finish();
                return;
            }
            // Stored in the run because the password source holds a pointer to it, which has to
            // stay valid after this method returns.
            m_secrets = std::get<fleet::Secrets>(std::move(read));
            options.passwords = fleet::PasswordSource{std::nullopt, &m_secrets};
        } else if (NeedsDevicePassword(m_check)) {
            password::CPassDlg prompt(*m_window.messageBoxes, m_window.parent);
            prompt.AcceptAnyPassword();
            if (m_window.dialogRunner->run(prompt) != QDialog::Accepted) {
                Finish();
                return;
            }
            options.passwords = fleet::PasswordSource{prompt.typedPassword(), nullptr};
        } else {
            options.passwords = fleet::PasswordSource{std::string(), nullptr};
        }
        auto journal = fleet::Journal::Open(fleet::JournalPath());
        if (const auto* error = std::get_if<fleet::JournalError>(&journal)) {
            m_window.messageBoxes->show(
                m_window.parent,
                QCoreApplication::translate("Batch",
                                            "작업 기록을 쓸 수 없어 아무것도 보내지 않았습니다: %1")
                    .arg(OutsideText(*error)));
            Finish();
            return;
        }
        m_journal = std::make_unique<fleet::Journal>(std::get<fleet::Journal>(std::move(journal)));
        // The progress total covers the devices the check marked as changed: a plan of 8 with 5
        // changed gives 5.
        std::size_t changing = 0;
        for (const fleet::DeviceOutcome& device : m_check.devices) {
            changing += device.changed ? 1 : 0;
        }
        m_progress = new ProgressDialog(m_title, changing, m_window.parent);
        connect(m_progress, &ProgressDialog::cancelRequested, this, [this] { m_cancel = true; });
        m_progress->open();
        RunOnWorker(std::move(options), m_journal.get(),
                    [this](fleet::ApplyReport report) { Results(report); });
    }

    void Results(const fleet::ApplyReport& report) {
        if (m_progress) {
            m_progress->deleteLater();
            m_progress = nullptr;
        }
        // Parented to the window, not to the run, so it stays open after the run is gone and
        // deletes itself on closing.
        auto* results = new ResultsDialog(m_title, report, *m_window.dialogRunner,
                                          *m_window.messageBoxes, m_window.parent);
        results->setAttribute(Qt::WA_DeleteOnClose);
        results->open();
        Finish();
    }

    // The run's sockets close and the window finds again; the flow drops the run later.
    void Finish() {
        // The worker has to be done with the network before that is destroyed. The removal is
        // queued because this method still executes inside the run; deleting the run here would
        // pull the object from under its callers.
        if (m_worker.joinable()) {
            m_worker.join();
        }
        m_network.reset();
        m_window.resume();
        QMetaObject::invokeMethod(
            &m_flow, [flow = &m_flow] { flow->Finished(); }, Qt::QueuedConnection);
    }

    BatchFlow& m_flow;
    const BatchWindow& m_window;
    std::vector<fleet::PlannedDevice> m_planned;
    QString m_title;
    std::string m_command; // as the journal names the run
    std::unique_ptr<fleet::SearchNetwork> m_network;
    std::unique_ptr<fleet::Journal> m_journal;
    fleet::Secrets m_secrets;
    fleet::ApplyReport m_check;
    std::atomic<bool> m_cancel{false};
    // The worker's latest progress, for the window's thread to show.
    struct {
        std::atomic<std::size_t> sent{0}, verified{0}, failed{0};
        std::atomic<bool> verifying{false}, pending{false};
    } m_counts;
    std::thread m_worker;
    // Guarded pointers, since the dialogs belong to the parent window and can be deleted before
    // the run.
    QPointer<PreviewDialog> m_preview;
    QPointer<ProgressDialog> m_progress;
};

BatchFlow::BatchFlow(BatchWindow window, QObject* parent)
    : QObject(parent)
    , m_window(std::move(window)) {}

BatchFlow::~BatchFlow() = default;

// Both refusals come before release(), so they leave the window as it was. After release(), a
// failed Open is paired with resume() here; a run that reaches its check leaves that to Finish.
void BatchFlow::Start(std::vector<fleet::PlannedDevice> planned, const QString& title,
                      std::string command) {
    if (m_run) {
        m_window.messageBoxes->show(
            m_window.parent,
            QCoreApplication::translate("Batch", "다른 일괄 작업이 진행 중입니다."));
        return;
    }
    if (planned.empty()) {
        m_window.messageBoxes->show(
            m_window.parent, QCoreApplication::translate("Batch", "설정할 장치가 없습니다."));
        return;
    }
    m_window.release();
    m_run =
        std::make_unique<BatchRun>(*this, m_window, std::move(planned), title, std::move(command));
    if (!m_run->Open()) {
        m_run.reset();
        m_window.resume();
        return;
    }
    m_run->Check();
}

bool BatchFlow::running() const {
    return m_run != nullptr;
}

void BatchFlow::Finished() {
    // Dropped before the signal, so a slot that asks running() gets false and can start another
    // batch.
    m_run.reset();
    emit finished();
}

} // namespace nimbrax::batch
