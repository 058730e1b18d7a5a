// The sequencer behind the window's finds, saves and closing, on the test clock.
#include "app/step_sequencer.h"
#include "manual_step_clock.h"
#include "offscreen_test_main.h"

#include <QObject>
#include <QTest>
#include <string>
#include <vector>

using namespace nimbrax;
using app::StepSequencer;
using app::WaitKind;
using app::testing::ManualStepClock;
using Log = std::vector<std::string>;

namespace {

using namespace std::chrono_literals;

} // namespace

// Each test builds its own context, clock and sequencer in that order, so the sequencer goes first
// when the test ends and the two it was given outlive it.
class StepSequencerTest : public QObject {
    Q_OBJECT

private slots:
    void stepsRunInTheOrderAskedAndSequencesOneAfterTheOther();
    void aCancelInsideAStepDropsWhatFollowsIt();
    void waitsSpentAtOnceReportNoWaiting();
};

void StepSequencerTest::stepsRunInTheOrderAskedAndSequencesOneAfterTheOther() {
    QObject context;
    ManualStepClock clock;
    // Without this the clock would run each prescribed step inside After, and the order and the
    // waiting reports could not be watched from outside.
    clock.HoldPrescribedWaits();
    StepSequencer steps(clock, WaitKind::Prescribed, context);
    Log log;
    std::vector<bool> waiting;
    steps.OnWaitingChanged([&](bool now) { waiting.push_back(now); });

    steps.Start([&] {
        log.push_back("a");
        steps.Then(10ms, [&] {
            log.push_back("b");
            steps.Then(5ms, [&] { log.push_back("b1"); });
        });
        steps.Then(0ms, [&] { log.push_back("c"); });
    });
    steps.Start([&] { log.push_back("second"); });

    // An idle sequencer runs the first step inside Start; "second" is queued because the first
    // sequence still has steps to come.
    QCOMPARE(log, Log{"a"});
    QCOMPARE(waiting, std::vector<bool>{true});
    QVERIFY(!steps.IsIdle());
    clock.RunAll();
    // What a step asks for runs before the rest of its sequence; the next sequence after it.
    QCOMPARE(log, (Log{"a", "b", "b1", "c", "second"}));
    // Only waits that reach the clock are recorded, so the missing 0 shows that "c" ran without
    // one.
    QCOMPARE(clock.waits(), (std::vector<long>{10, 5}));
    // The 5 ms wait follows the 10 ms one with no report in between.
    QCOMPARE(waiting, (std::vector<bool>{true, false}));
    QVERIFY(steps.IsIdle());
}

void StepSequencerTest::aCancelInsideAStepDropsWhatFollowsIt() {
    // As closing does from inside a step that shows a dialog.
    QObject context;
    ManualStepClock clock;
    clock.HoldPrescribedWaits();
    StepSequencer steps(clock, WaitKind::Prescribed, context);
    Log log;
    steps.Start([&] { steps.Then(10ms, [&] { log.push_back("first waited"); }); });
    steps.Start([&] { log.push_back("queued"); });
    // Empties both sequences, so the cancel below meets a sequencer that is idle but already used.
    clock.RunAll();
    steps.Start([&] {
        log.push_back("save");
        steps.Then(10ms, [&] { log.push_back("never"); });
        // Drops the 10 ms step asked for just above; what is started after this line is kept.
        steps.Cancel();
        steps.Start([&] {
            log.push_back("close");
            steps.Then(10ms, [&] { log.push_back("closed"); });
        });
        // The cancelled step is still running here, and what it asks for must not join the close.
        steps.Then(0ms, [&] { log.push_back("never either"); });
    });
    steps.Start([&] { log.push_back("queued behind the close"); });
    clock.RunAll();

    QCOMPARE(log,
             (Log{"first waited", "queued", "save", "close", "closed", "queued behind the close"}));
}

void StepSequencerTest::waitsSpentAtOnceReportNoWaiting() {
    QObject context;
    ManualStepClock clock;
    StepSequencer steps(clock, WaitKind::Prescribed, context);
    Log log;
    bool reported = false;
    steps.OnWaitingChanged([&](bool) { reported = true; });

    // The clock does not hold waits, so the 300 ms step has already run when Start returns.
    steps.Start([&] { steps.Then(300ms, [&] { log.push_back("sent"); }); });

    QCOMPARE(log, Log{"sent"});
    QVERIFY(steps.IsIdle());
    QVERIFY(!reported);
}

NIMBRAX_OFFSCREEN_TEST_MAIN(StepSequencerTest)
#include "step_sequencer_test.moc"
