/*
 * Runs the updater against signed releases served by a Python HTTP server on loopback. A test
 * publishes a feed, its signature and a download, then builds an Updater whose windows and
 * hand-over are fakes that record what they are given. A check ends in a reminder, a message or an
 * update shown to the presenter, and in the last case the session stays open until the test calls
 * the stored answer. The fixture's members are shared by the tests, so init() puts them and the
 * published files back before each one.
 */
#include "update/Updater.h"

#include "support/ChildProcess.h"
#include "update/AppImageInstall.h"
#include "update/UpdateController.h"
#include "update/UpdateVersion.h"

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <sstream>
#include <unistd.h>

using namespace tarnwick;

namespace {

// An Ed25519 key pair made for one test run.
class SigningKey final {
public:
    // The unique_ptr owns the key and frees it with EVP_PKEY_free, since OpenSSL objects cannot be
    // deleted.
    SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

    // The raw 32-byte key in base64, which is 44 characters, in the form the configuration takes.
    std::string publicKey() const {
        unsigned char raw[32];
        std::size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_.get(), raw, &length);
        return base64(raw, length);
    }

    std::string sign(const std::string& data) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
        unsigned char signature[64];
        std::size_t length = sizeof signature;
        // Ed25519 does its own hashing, so the digest argument has to be null.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        // Signs in one call, because Ed25519 needs the whole message at once and has no update
        // step. The length goes in as the buffer's size and comes out as the signature's.
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
        return base64(signature, length);
    }

private:
    static std::string base64(const unsigned char* bytes, std::size_t length) {
        // Base64 turns every started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds
        // a terminating NUL, hence the extra byte. For a 64-byte signature that is 4 * 22 + 1 =
        // 89; the call returns 88, without the NUL, and the resize drops it.
        std::string text(4 * ((length + 2) / 3) + 1, '\0');
        text.resize(static_cast<std::size_t>(EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(length))));
        return text;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

// Records what it is asked to show and keeps the answer callbacks instead of calling them, so a
// test decides when the user answers and can look at the state before that.
struct FakePresenter final : UpdatePresenter {
    std::vector<std::string> updates;
    std::vector<std::string> messages;
    std::vector<std::string> relaunchOffers;
    // Empty until showUpdate() has run, and replaced by each later one; wait for an entry in
    // updates before calling it.
    std::function<void(Choice)> choose;
    std::function<void(bool)> relaunch;

    void showUpdate(const UpdateItem& update, const std::string&,
                    std::function<void(Choice)> answer) override {
        updates.push_back(update.version);
        choose = std::move(answer);
    }
    void showMessage(const std::string& title, const std::string& text) override {
        // Title and text are joined by one space, which is why the expected strings read "Update
        // failed The update feed ...".
        messages.push_back(title + " " + text);
    }
    void offerRelaunch(const std::string& version, std::function<void(bool)> answer) override {
        relaunchOffers.push_back(version);
        relaunch = std::move(answer);
    }
};

// Replaces what the file held. The stream is a temporary, so it is flushed and closed by the end
// of the statement and the server can read the new content at once.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives an empty string for a file that cannot be opened.
std::string read(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a staged copy of the file is left beside it.
bool hasTemporaries(const std::string& file) {
    // The prefix to look for, such as "Tarnwick.AppImage.tmp."; whatever follows it differs from
    // copy to copy.
    const auto name = std::filesystem::path(file).filename().string() + ".tmp.";
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        if (entry.path().filename().string().starts_with(name)) return true;
    return false;
}

} // namespace

class UpdaterTest final : public QObject {
    Q_OBJECT

    std::string directory; // served over HTTP on loopback
    std::unique_ptr<ChildProcess> server;
    QString base;
    // One pair serves all tests: publish() signs with it and configuration() gives the updater its
    // public half.
    SigningKey key;
    std::string settings;
    // 200,007 bytes; the signature in the feed covers exactly these, so one added byte is enough
    // to spoil it.
    const std::string download = std::string(200000, 'T') + "release";

    FakePresenter presenter;
    bool inFront = false;
    int activations = 0;
    std::vector<QString> handedOver;
    // What the fake hand-over reports back: Opened for a file passed to the desktop, Replaced for
    // an image swapped in place.
    UpdateController::HandOver handOverResult = UpdateController::HandOver::Opened;
    int relaunches = 0;

    // Publishes version 2.0 with its download; tamper* spoil one signed part after signing.
    void publish(const std::string& version, bool tamperFeed = false, bool tamperDownload = false) {
        // The feed is turned into text once, because its signature covers exact bytes: the same
        // string is signed and written. The download's own signature travels inside the feed.
        const auto feed = nlohmann::json{
            {"version", version},
            {"build", "200"},
            {"notes", "Faster scans."},
            {"url", (base + "/Tarnwick-" + QString::fromStdString(version) + ".bin").toStdString()},
            {"signature",
             key.sign(
                 download)}}.dump();
        // The added space leaves the JSON valid, so a refusal can only come from the signature and
        // not from parsing.
        write(directory + "/feed.json", tamperFeed ? feed + " " : feed);
        write(directory + "/feed.json.sig", key.sign(feed));
        write(directory + "/Tarnwick-" + version + ".bin",
              tamperDownload ? download + "!" : download);
    }

    // When not enabled, the feed address and the public key stay at their defaults, which stands
    // for a build without an updater.
    UpdateConfiguration configuration(bool enabled = true) const {
        UpdateConfiguration c;
        if (enabled) {
            c.feedUrl = QUrl(base + "/feed.json");
            c.publicKey = key.publicKey();
        }
        c.currentVersion = "1.9";
        c.settingsPath = settings;
        return c;
    }

    // The hooks read the fixture's members when they are called, so a test may change inFront or
    // handOverResult after the updater has been made.
    std::unique_ptr<Updater> make(bool enabled = true) {
        return std::make_unique<Updater>(configuration(enabled), &presenter,
                                         UpdateController::Hooks{[this] { return inFront; },
                                                                 [this](const QString& file) {
                                                                     handedOver.push_back(file);
                                                                     return handOverResult;
                                                                 },
                                                                 [this] { ++relaunches; }},
                                         [this] { ++activations; });
    }

    // Runs an action and waits up to 10 seconds for the session to end. The spy has to exist
    // before the action, which may end the session before it returns; wait() only notices later
    // signals, so the count is looked at first.
    static void finishes(Updater& updater, const std::function<void()>& action) {
        QSignalSpy finished(&updater.controller(), &UpdateController::sessionFinished);
        action();
        if (finished.count() == 0) QVERIFY(finished.wait(10000));
    }

private slots:
    void initTestCase() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tarnwick-feed-XXXXXX";
        directory = ::mkdtemp(pattern);
        settings = directory + "-updates.json";
        // Port 0 lets the system pick a free port, and -u keeps Python from buffering the line
        // that names it, which would leave readLine() waiting.
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"python3", "-u", "-m", "http.server", "0", "--bind",
                                     "127.0.0.1", "--directory", directory});
        const auto line = server->readLine().value_or("");
        // Takes what stands between "port " and the next space: "... port 43121 (..." gives
        // "43121". The server prints the line once it is listening, so requests can start right
        // after.
        const auto port =
            line.substr(line.find("port ") + 5,
                        line.find(' ', line.find("port ") + 5) - line.find("port ") - 5);
        QVERIFY2(!port.empty() && std::isdigit(static_cast<unsigned char>(port[0])), line.c_str());
        base = QString("http://127.0.0.1:%1").arg(QString::fromStdString(port));
    }
    void cleanupTestCase() {
        // The server is stopped before the directory it serves is removed.
        server.reset();
        std::filesystem::remove_all(directory);
    }
    // Runs before each test. Removing the settings keeps a version skipped in one test from being
    // skipped in the next, and publishing again undoes a spoiled or missing feed.
    void init() {
        presenter = FakePresenter{};
        inFront = false;
        activations = 0;
        handedOver.clear();
        handOverResult = UpdateController::HandOver::Opened;
        relaunches = 0;
        std::filesystem::remove(settings);
        publish("2.0");
    }

    void versionsCompareNumerically() {
        // The result is the sign of the comparison. Parts compare as numbers, so 1.10 is above
        // 1.9, and a missing part counts as zero, so 1.2 equals 1.2.0. An empty part, a letter, a
        // minus sign or an empty string gives no result at all.
        const std::tuple<const char*, const char*, std::optional<int>> cases[] = {
            {"1.10", "1.9", 1},      {"1.2", "1.2.0", 0},           {"2", "10", -1},
            {"1.2.3", "1.2.4", -1},  {"1..2", "1.2", std::nullopt}, {"1.2a", "1.2", std::nullopt},
            {"", "1", std::nullopt}, {"-1", "1", std::nullopt},
        };
        for (const auto& [a, b, expected] : cases)
            QCOMPARE(UpdateVersion::compare(a, b), expected);
    }

    void scheduledUpdateInTheBackgroundBecomesAReminder() {
        auto updater = make();
        updater->controller().checkInBackground();
        QTRY_COMPARE_WITH_TIMEOUT(updater->hasPendingUpdate().get(), true, 10000);
        QCOMPARE(updater->pendingVersion().get(), std::optional<std::string>("2.0"));
        QVERIFY(presenter.updates.empty());
        QCOMPARE(activations, 0);
        // A waiting reminder does not keep the controller busy.
        QVERIFY(updater->controller().canCheckForUpdates());

        // The menu item runs a user check: the window opens and the reminder is gone.
        updater->controller().checkForUpdates();
        // Compared without waiting: the update already found is shown before checkForUpdates()
        // returns.
        QCOMPARE(presenter.updates, std::vector<std::string>{"2.0"});
        QCOMPARE(updater->hasPendingUpdate().get(), false);
        QCOMPARE(updater->pendingVersion().get(), std::nullopt);
        finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::RemindLater); });
        QVERIFY(handedOver.empty());
    }

    void scheduledUpdateInFrontShowsTheWindow() {
        inFront = true;
        auto updater = make();
        updater->controller().checkInBackground();
        QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
        QCOMPARE(activations, 1);
        QCOMPARE(updater->hasPendingUpdate().get(), false);
        finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::Install); });
        QCOMPARE(handedOver.size(), 1u);
        // The hand-over gets a local file with the published bytes, named after the last part of
        // the download's address.
        QCOMPARE(read(handedOver[0]), download);
        QVERIFY(handedOver[0].endsWith("/Tarnwick-2.0.bin"));
    }

    void userCheckLeavesTheReminderFieldsAlone() {
        auto updater = make();
        int changes = 0;
        // Counts only values that hold a version, so an empty one delivered on subscribing adds
        // nothing.
        updater->pendingVersion().subscribe(
            this, [&](const auto& version) { changes += version.has_value(); });
        updater->controller().checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
        QCOMPARE(changes, 0);
        // The controller leaves the application where it is for a user's check;
        // Updater::checkForUpdates() is what brings it forward.
        QCOMPARE(activations, 0);
        finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::RemindLater); });

        // The same version as the running one is not an update. The session then ends with a
        // message and no answer is needed.
        publish("1.9");
        finishes(*updater, [&] { updater->controller().checkForUpdates(); });
        QCOMPARE(presenter.messages.size(), 1u);
        QVERIFY(presenter.messages[0].starts_with("You’re up to date. Tarnwick 1.9"));
    }

    void tamperedFeedOrDownloadOffersNothing() {
        auto updater = make();
        publish("2.0", true);
        finishes(*updater, [&] { updater->controller().checkInBackground(); });
        QVERIFY(presenter.updates.empty());
        QVERIFY(presenter.messages.empty()); // a scheduled check fails silently
        QCOMPARE(updater->hasPendingUpdate().get(), false);
        // The same spoiled feed again, but asked for by the user, who is told why it failed.
        finishes(*updater, [&] { updater->controller().checkForUpdates(); });
        QCOMPARE(
            presenter.messages,
            std::vector<std::string>{"Update failed The update feed failed its signature check."});

        // The feed is intact this time, so the update is offered; the download is refused only
        // after Install, before anything is handed over.
        publish("2.0", false, true);
        updater->controller().checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
        finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::Install); });
        QVERIFY(handedOver.empty());
        QCOMPARE(presenter.messages.back(),
                 std::string("Update failed The downloaded update failed its signature check."));
    }

    void unreachableServerOrBadFeedNeverCrashes() {
        auto updater = make();
        write(directory + "/feed.json", "[not a feed");
        // A valid signature over text that is not JSON gets past the signature check, so the
        // failure comes from reading the feed.
        write(directory + "/feed.json.sig", key.sign("[not a feed"));
        finishes(*updater, [&] { updater->controller().checkForUpdates(); });
        QCOMPARE(presenter.messages.back(),
                 std::string("Update failed The update feed could not be read."));
        // The server still runs and answers that the file is missing, which is reported like a
        // server out of reach.
        std::filesystem::remove(directory + "/feed.json");
        finishes(*updater, [&] { updater->controller().checkForUpdates(); });
        QCOMPARE(presenter.messages.back(),
                 std::string("Update failed The update server could not be reached."));
        QVERIFY(presenter.updates.empty());
    }

    void skippedVersionStaysSkipped() {
        {
            // The inner scope destroys this updater before the next one reads the settings file.
            auto updater = make();
            updater->controller().checkForUpdates();
            QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
            finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::Skip); });
        }
        auto again = make(); // a new launch reads the skipped version from its own file
        QCOMPARE(again->controller().skippedVersion(), std::optional<std::string>("2.0"));
        finishes(*again, [&] { again->controller().checkInBackground(); });
        QCOMPARE(again->hasPendingUpdate().get(), false);
        // Still the one window from the first launch.
        QCOMPARE(presenter.updates.size(), 1u);
        publish("2.1"); // a later release is offered again
        again->controller().checkInBackground();
        QTRY_COMPARE_WITH_TIMEOUT(again->pendingVersion().get(), std::optional<std::string>("2.1"),
                                  10000);
    }

    void appImageIsReplacedInPlace() {
        const auto running = directory + "/Tarnwick.AppImage";
        const auto verified = directory + "/Tarnwick-2.0.AppImage";
        write(running, "old");
        std::filesystem::permissions(running, std::filesystem::perms::owner_all);
        write(verified, "new");
        // The new file is on disk before it takes the image's name.
        std::vector<std::string> flushed;
        // Stands in for the flush to disk. It finds the path behind the descriptor through /proc
        // and records it with what the running image holds at that moment, which shows the order
        // of flush and rename. readlink adds no terminator, so the returned length sets the
        // string's end.
        const auto sync = [&](int fd) {
            char path[4096] = {};
            const auto n =
                ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
            flushed.push_back(std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0) + " " +
                              read(QString::fromStdString(running)));
            return true;
        };
        QVERIFY(AppImageInstall::replace(QString::fromStdString(verified),
                                         QString::fromStdString(running), sync));
        QCOMPARE(read(QString::fromStdString(running)), std::string("new"));
        // The verified file was written without the execute bit, so the replacement has to get it
        // for the image to start again.
        QVERIFY((std::filesystem::status(running).permissions() &
                 std::filesystem::perms::owner_exec) != std::filesystem::perms::none);
        QVERIFY(!hasTemporaries(running));
        // More flushes may follow; only the first is pinned down.
        QVERIFY(flushed.size() >= 1u);
        // The staged copy, while the old one runs.
        QVERIFY(flushed[0].starts_with(running + ".tmp.") && flushed[0].ends_with(" old"));

        // A failed flush leaves the running image as it was.
        write(running, "old");
        QVERIFY(!AppImageInstall::replace(QString::fromStdString(verified),
                                          QString::fromStdString(running),
                                          [](int) { return false; }));
        QCOMPARE(read(QString::fromStdString(running)), std::string("old"));
        QVERIFY(!hasTemporaries(running));
    }

    void replacedAppImageOffersToRelaunch() {
        handOverResult = UpdateController::HandOver::Replaced;
        auto updater = make();
        // The order matters: relaunches is not reset between passes, so the refusal has to come
        // before the pass that raises it to 1.
        for (const bool yes : {false, true}) {
            presenter.relaunchOffers.clear();
            updater->controller().checkForUpdates();
            QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
            finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::Install); });
            // Emptied so that the next wait for a size of 1 sees a new window and not this one.
            presenter.updates.clear();
            QCOMPARE(presenter.relaunchOffers, std::vector<std::string>{"2.0"});
            QCOMPARE(relaunches, 0); // nothing until the user says so
            presenter.relaunch(yes);
            QCOMPARE(relaunches, yes ? 1 : 0);
        }

        // Handed to the desktop's installer: nothing to relaunch.
        handOverResult = UpdateController::HandOver::Opened;
        presenter.relaunchOffers.clear();
        updater->controller().checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
        finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::Install); });
        QVERIFY(presenter.relaunchOffers.empty());
    }

    void canCheckFlagFollowsTheSession() {
        auto updater = make();
        QVERIFY(updater->isEnabled());
        QCOMPARE(updater->feedHost(), QString("127.0.0.1"));
        std::vector<bool> flags;
        updater->canCheckForUpdates().subscribe(this, [&](bool can) { flags.push_back(can); });
        updater->checkForUpdates();
        QCOMPARE(activations, 1); // the application comes forward first
        QTRY_COMPARE_WITH_TIMEOUT(presenter.updates.size(), 1u, 10000);
        QVERIFY(!updater->canCheckForUpdates().get()); // busy while the window is up
        finishes(*updater, [&] { presenter.choose(UpdatePresenter::Choice::RemindLater); });
        QVERIFY(updater->canCheckForUpdates().get());
        // The first value is the current one, delivered on subscribing; then busy, then free
        // again.
        QCOMPARE(flags, (std::vector<bool>{true, false, true}));
        QVERIFY(!Updater::version().empty());
    }

    void buildWithoutFeedIsDisabled() {
        auto updater = make(false);
        QVERIFY(!updater->controller().canCheckForUpdates());
        QVERIFY(!updater->isEnabled());
        QVERIFY(!updater->canCheckForUpdates().get());
        QVERIFY(updater->feedHost().isEmpty());
        updater->checkForUpdates();
        QCOMPARE(activations, 0);
        QSignalSpy finished(&updater->controller(), &UpdateController::sessionFinished);
        updater->controller().checkForUpdates();
        updater->controller().checkInBackground();
        // No signal can be awaited when nothing should happen, so the event loop runs for a moment
        // to let a stray session show itself.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
        QVERIFY(presenter.updates.empty() && presenter.messages.empty());
        updater->controller().setAutomaticallyChecksForUpdates(false);
        updater.reset(); // its settings reach the file as it goes
        QCOMPARE(make(false)->controller().automaticallyChecksForUpdates(), false);
    }
};

// A QCoreApplication is enough, since the presenter is a fake and no window opens; the tests run
// without a display.
QTEST_GUILESS_MAIN(UpdaterTest)
#include "UpdaterTest.moc"
