/*
 * Tests the tool from its start to the closing of its window: the single-instance lock, the
 * sockets of the device families, the stored profile and the version read from a build date.
 * Start-up runs through app::RunDetector or, for socket failures, through OnInitDialog directly,
 * with a WindowHarness supplying the services and recording message boxes and debug lines. Dialog
 * steps are queued before the run, because a RunDetector that starts comes back only after its
 * dialog has ended. Several tests change process-wide state (settings path, environment,
 * descriptor limit), so the order of set-up, call and restore matters.
 */
#include "app/application.h"
#include "app/build_version.h"
#include "app/main_window.h"
#include "app/settings_profile.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "platform/single_instance_lock.h"
#include "support/debug_capture.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace nimbrax;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

// Lets the process open exactly `free` more descriptors while it lives.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int free) {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit tight = m_saved;
        // The cap of 512 keeps the fill loop below short where the system allows far more. Only
        // the soft limit is lowered, so the destructor can raise it again without privileges.
        tight.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 512);
        setrlimit(RLIMIT_NOFILE, &tight);
        // Opens until open() fails, so the number of descriptors the process already holds need
        // not be known.
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            m_fillers.push_back(fd);
        }
        // Each filler closed gives back one slot: with free = 2, two more descriptors can be
        // opened and the third attempt fails with EMFILE.
        for (int i = 0; i < free && !m_fillers.empty(); ++i) {
            close(m_fillers.back());
            m_fillers.pop_back();
        }
    }
    ~DescriptorLimit() {
        for (int fd : m_fillers) {
            close(fd);
        }
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    // A copy would close the same descriptor numbers a second time, by when they may belong to
    // something else.
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit m_saved{};
    std::vector<int> m_fillers;
};

// The process id keeps test programs that run side by side apart. Within one process each call
// gives the same name, so a test must have released the lock before the next one takes it.
std::string UniqueLockName() {
    return "nimbrax-start-up-test-" + std::to_string(getpid());
}

} // namespace

// Qt Test calls initTestCase first, then the slots in the order declared. A slot ending in _data
// fills the table whose rows are fed one by one to the slot of the same name without the suffix.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void secondCopyIsRefused();
    void firstCopyRunsTheWindowUntilItCloses();
    void aLockThatCannotBeTriedStillStartsTheTool();
    void socketFailureNamesTheFamilyAndTheError_data();
    void socketFailureNamesTheFamilyAndTheError();
    void profileKeepsTheAdapterUnderItsSection();
    void everyAdapterEntryReadsAsABoolean_data();
    void everyAdapterEntryReadsAsABoolean();
    void aProfileThatIsNoRegularFileIsNotRead();
    void buildDateGivesTheVersion_data();
    void buildDateGivesTheVersion();

private:
    // A member rather than a local, because QTemporaryDir deletes its directory when destroyed and
    // the settings path points there beyond initTestCase.
    QTemporaryDir m_home;
};

// A window that runs keeps its layout in the profile: a home of the test's own, not the user's.
void StartUpTest::initTestCase() {
    QVERIFY(m_home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
}

void StartUpTest::secondCopyIsRefused() {
    // Held as a running copy would hold it (or already held by one).
    const platform::SingleInstanceLock running(app::kInstanceLockName);
    WindowHarness harness;

    QCOMPARE(app::RunDetector(harness.services()), app::kAlreadyRunning);

    QCOMPARE(harness.messageBoxes.texts(),
             QStringList{QStringLiteral("프로그램이 이미 실행 중입니다.")});
    // The refusal has to come before any dialog is run, not after a window has briefly appeared.
    QCOMPARE(harness.dialogRunner.dialogsRun(), 0);
}

void StartUpTest::firstCopyRunsTheWindowUntilItCloses() {
    const std::string lockName = UniqueLockName();
    WindowHarness harness;
    WindowHarness second;
    int secondResult = -1;
    bool serverChecked = false;
    // Runs while the outer RunDetector is still in its dialog, so the lock is held when the nested
    // call tries the same name. What it finds goes into locals that are compared after the run,
    // since a failing QVERIFY in here leaves only the lambda.
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<app::CNimbraxDetectorNewDlg&>(dialog);
        serverChecked =
            window.button(editor::ControlsOf(DeviceFamily::Server).radioId)->isChecked();
        // A copy started meanwhile is refused and leaves this one running.
        secondResult = app::RunDetector(second.services(), lockName);
        QVERIFY(window.isVisible());
        window.button(ids::kCloseButton)->click();
    });

    QCOMPARE(app::RunDetector(harness.services(), lockName), EXIT_SUCCESS);

    QVERIFY(serverChecked);
    QCOMPARE(secondResult, app::kAlreadyRunning);
    QCOMPARE(second.messageBoxes.texts().size(), 1);
    QCOMPARE(harness.dialogRunner.unfinished(), 0);
    // The refusal was shown through the second harness only; the running copy must not report
    // anything.
    QVERIFY(harness.messageBoxes.texts().isEmpty());
    // Released with the window's end.
    QVERIFY(platform::SingleInstanceLock(lockName).acquired());
}

void StartUpTest::aLockThatCannotBeTriedStillStartsTheTool() {
    // Another local user planted a link where the lock goes.
    QTemporaryDir runtimeDir;
    QVERIFY(runtimeDir.isValid());
    const std::string lockName = UniqueLockName();
    const QString lockPath = runtimeDir.filePath(QString::fromStdString(lockName + ".lock"));
    // The target is never created, so the link dangles. The lock's path therefore exists as a name
    // but leads to no file.
    QVERIFY(QFile::link(runtimeDir.filePath(QStringLiteral("elsewhere")), lockPath));
    const QByteArray savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    WindowHarness harness;
    bool windowShown = false;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        windowShown = dialog.isVisible();
        // The window is dismissed by reject, yet EXIT_SUCCESS is expected below: the exit code
        // does not depend on how the dialog ended.
        dialog.reject();
    });

    const int result = app::RunDetector(harness.services(), lockName);
    // Restored before the first comparison, because a failing QCOMPARE returns at once and would
    // leave later tests with a deleted directory. A null value means the variable was not set,
    // which differs from set but empty.
    if (savedRuntimeDir.isNull()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", savedRuntimeDir);
    }

    QCOMPARE(result, EXIT_SUCCESS);
    QVERIFY(windowShown);
    QVERIFY(harness.messageBoxes.texts().isEmpty());
    const auto lines = harness.debug.lines();
    QVERIFY(std::ranges::any_of(lines, [&](const std::string& line) {
        return line.starts_with("Single-instance lock not taken, starting anyway: ") &&
               line.find(lockPath.toStdString()) != std::string::npos;
    }));
}

void StartUpTest::socketFailureNamesTheFamilyAndTheError_data() {
    // The number of sockets that can still be created before the limit bites; the row's family is
    // the one whose socket then fails.
    QTest::addColumn<int>("socketsCreated");
    QTest::addColumn<QString>("message");
    QTest::newRow("server") << 0 << QStringLiteral("소켓 생성 실패 socket - 1ECODE:%1").arg(EMFILE);
    QTest::newRow("ub") << 1 << QStringLiteral("소켓 생성 실패 socket - 2ECODE:%1").arg(EMFILE);
    // This row and the next expect the same number in the message; the IsSocketOpen loop in the
    // test is what tells them apart.
    QTest::newRow("ub3") << 2 << QStringLiteral("소켓 생성 실패 socket - 4ECODE:%1").arg(EMFILE);
    QTest::newRow("quin") << 3 << QStringLiteral("소켓 생성 실패 socket - 4ECODE:%1").arg(EMFILE);
}

void StartUpTest::socketFailureNamesTheFamilyAndTheError() {
    QFETCH(int, socketsCreated);
    QFETCH(QString, message);
    WindowHarness harness;
    // Gives the later check for an empty adapterIp() something to catch: a remembered address must
    // not be taken over when the start fails.
    harness.profile.m_value = "192.0.2.10";
    app::CNimbraxDetectorNewDlg window(harness.services());
    bool started = true;
    // The find of an earlier row explains its outcome on a pool thread that reads /proc: none
    // of its descriptors may come free while the limit holds.
    QThreadPool::globalInstance()->waitForDone();
    {
        // The window is built before the limit applies, so the free slots are left for
        // OnInitDialog. The block ends before the checks, which can open descriptors again.
        const DescriptorLimit limit(socketsCreated);
        started = window.OnInitDialog();
    }

    QVERIFY(!started);
    QCOMPARE(harness.messageBoxes.texts(), QStringList{message});
    // The window stays, partly prepared: no adapters, nothing bound, no find armed, the Wi-Fi
    // settings left as they were.
    QCOMPARE(window.comboBox(ids::kAdapterCombo)->count(), 0);
    QCOMPARE(window.adapterIp(), std::string());
    QVERIFY(!window.findChild<QTimer*>(QStringLiteral("RefindTimer"))->isActive());
    QVERIFY(window.isControlEnabled(ids::kApEnabled));
    QVERIFY(window.button(editor::ControlsOf(DeviceFamily::Server).radioId)->isChecked());
    // Sockets are created in kFamilyOrder and those made before the failure stay open. With
    // socketsCreated = 2, families 0 and 1 are open while 2 and 3 are not.
    for (int family = 0; family < 4; ++family) {
        QCOMPARE(
            window.engine().IsSocketOpen(protocol::kFamilyOrder[static_cast<std::size_t>(family)]),
            family < socketsCreated);
    }
    // Finding then does nothing, and closing works.
    window.FindDevices();
    window.button(ids::kCloseButton)->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void StartUpTest::profileKeepsTheAdapterUnderItsSection() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // setPath affects only QSettings objects made afterwards, so it precedes the profile. It also
    // outlasts this test; the later tests that read a profile set a path of their own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    app::SettingsAdapterProfile profile;

    QCOMPARE(profile.LoadRememberedAdapter(), std::string());
    profile.SaveRememberedAdapter("10.0.0.5");
    // Read through a new object, so the value must come from storage and not from something the
    // first one kept.
    QCOMPARE(app::SettingsAdapterProfile().LoadRememberedAdapter(), std::string("10.0.0.5"));

    QSettings stored(QStringLiteral("Torvane_NimbraxDetector"),
                     QCoreApplication::applicationName());
    QCOMPARE(stored.value(QStringLiteral("TVNXDetector/AdapterIP")).toString(),
             QStringLiteral("10.0.0.5"));
    QVERIFY(
        stored.fileName().startsWith(home.path() + QStringLiteral("/Torvane_NimbraxDetector/")));
    // A value that is no single text counts as absent.
    stored.setValue(QStringLiteral("TVNXDetector/AdapterIP"), QStringList{"a", "b"});
    // Writes the list out before the profile reads it.
    stored.sync();
    QCOMPARE(profile.LoadRememberedAdapter(), std::string());
}

void StartUpTest::everyAdapterEntryReadsAsABoolean_data() {
    QTest::addColumn<QByteArray>("written"); // as a person or a configuration tool writes it
    QTest::addColumn<bool>("every");
    QTest::addColumn<bool>("said"); // a debug line says the entry was not understood
    for (const char* yes : {"true", "TRUE", "1", "yes", "Yes", "on", "ON"}) {
        QTest::newRow(yes) << QByteArray(yes) << true << false;
    }
    for (const char* no : {"false", "0", "no", "NO", "off", "Off"}) {
        QTest::newRow(no) << QByteArray(no) << false << false;
    }
    QTest::newRow("neither") << QByteArray("maybe") << false << true;
    // An unquoted comma makes QSettings read the entry as a list of two texts, so even a leading
    // "yes" does not count.
    QTest::newRow("a list") << QByteArray("yes, no") << false << true;
}

void StartUpTest::everyAdapterEntryReadsAsABoolean() {
    QFETCH(QByteArray, written);
    QFETCH(bool, every);
    QFETCH(bool, said);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Torvane_NimbraxDetector")));
    QFile file(home.filePath(QStringLiteral("Torvane_NimbraxDetector/%1.conf")
                                 .arg(QCoreApplication::applicationName())));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written as raw text, since QSettings would store a boolean in its own spelling and the other
    // spellings would go untested.
    file.write("[TVNXDetector]\nAdapterIP=10.0.0.5\nAllAdapters=" + written + "\n");
    file.close();
    const nimbrax::testing::DebugCapture debug;

    QCOMPARE(app::SettingsAdapterProfile().LoadEveryAdapter(), every);
    // An entry that is not understood must not cost the neighbouring one in the same section.
    QCOMPARE(app::SettingsAdapterProfile().LoadRememberedAdapter(), std::string("10.0.0.5"));
    QCOMPARE(debug.lines().size(), said ? 1U : 0U);
}

// A FIFO (or a device) where the profile belongs would block the window's start on its read: the
// tool starts with the defaults and says why, and writes nothing there.
void StartUpTest::aProfileThatIsNoRegularFileIsNotRead() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Torvane_NimbraxDetector")));
    const QString own = home.filePath(
        QStringLiteral("Torvane_NimbraxDetector/%1.conf").arg(QCoreApplication::applicationName()));
    const QString organisation = home.filePath(QStringLiteral("Torvane_NimbraxDetector.conf"));
    // QSettings falls back from the application's file to the organisation's, so either could
    // block. Each round has only its own FIFO in place.
    for (const QString& fifo : {own, organisation}) {
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const nimbrax::testing::DebugCapture debug;
        // Both start values differ from the expected defaults, so the checks pass only if the
        // loads really assigned them.
        std::string remembered = "unread";
        bool every = true;
        std::atomic<bool> started{false};
        // On a thread of its own, so that a blocking read stalls this thread and not the test.
        std::thread start([&] {
            app::SettingsAdapterProfile profile;
            remembered = profile.LoadRememberedAdapter();
            every = profile.LoadEveryAdapter();
            profile.SaveRememberedAdapter("10.0.0.5");
            started = true;
        });
        // A reader blocked on the FIFO is let go by a writer that opens and closes it, each time
        // it opens it, so that the test ends to tell of it.
        const bool blocked = !QTest::qWaitFor([&] { return started.load(); }, 30000);
        while (!started) {
            // With O_NONBLOCK, opening a FIFO for writing fails while nobody reads it, so this
            // attempt cannot hang. Closing the writer gives the reader end of file.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Joined before any check that can return early: destroying a thread that is still
        // joinable ends the program.
        start.join();
        QVERIFY2(!blocked, qPrintable(fifo + QStringLiteral(" was read")));
        QCOMPARE(remembered, std::string());
        QVERIFY(!every);
        // Saving could also replace the file by a new one, so the FIFO must still exist and still
        // be no regular file.
        QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
        QVERIFY(!debug.lines().empty());
        QVERIFY(debug.lines().front().find(QFile::encodeName(fifo).toStdString() +
                                           " is not a regular file") != std::string::npos);
        QVERIFY(QFile::remove(fifo));
    }
}

void StartUpTest::buildDateGivesTheVersion_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("early in a month") << "Nov  2 2022" << 2022 << 11 << 2;
    QTest::newRow("december") << "Dec 31 1999" << 1999 << 12 << 31;
    QTest::newRow("january") << "Jan 10 2030" << 2030 << 1 << 10;
    // An unknown month gives 0 while year and day are still read; the next row shows that the
    // month's name is matched with its case.
    QTest::newRow("unknown month") << "Foo  7 2024" << 2024 << 0 << 7;
    QTest::newRow("lower-case month") << "nov  2 2022" << 2022 << 0 << 2;
    // Text that ends before the day and year gives zero for all three numbers.
    QTest::newRow("too short") << "Nov" << 0 << 0 << 0;
}

void StartUpTest::buildDateGivesTheVersion() {
    QFETCH(QString, date);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    const std::string text = date.toStdString();
    const app::BuildVersion version = app::BuildVersionText(text);
    QCOMPARE(version.year, year);
    QCOMPARE(version.month, month);
    QCOMPARE(version.day, day);

    // This program's own build date always names a month.
    const app::BuildVersion own = app::BuildVersionText();
    QVERIFY(own.month >= 1 && own.month <= 12);
    QVERIFY(own.year >= 2024);
}

NIMBRAX_OFFSCREEN_TEST_MAIN(StartUpTest)
#include "start_up_test.moc"
