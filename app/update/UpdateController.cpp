/*
 * Runs an update session from the timer or the user's request to the hand-over of the download.
 * check() fetches the feed and then its signature, evaluate() verifies and compares, show() asks
 * the user, and install() downloads, verifies and passes the file on. The steps follow each other
 * as replies arrive, and phase_ keeps a second session from starting meanwhile. A session ends in
 * finish(), directly or through fail(), while a background find that is not shown at once waits in
 * Pending. userInitiated_ decides whether failures and "up to date" are told to the user.
 */
#include "update/UpdateController.h"

#include "model/RunningAppImage.h"
#include "update/AppImageInstall.h"
#include "update/Ed25519.h"
#include "update/UpdateVersion.h"
#include "update/Updater.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarnwick {

namespace {

// Feeds and downloads come over HTTPS; plain HTTP only from this machine itself.
bool isAllowed(const QUrl& url) {
    if (url.scheme() == "https") return true;
    const auto host = url.host();
    return url.scheme() == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

// The result names a file in the updates directory, so slashes and leading dots go: "..x" becomes
// "x", and ".." leaves nothing and takes the fallback.
QString fileNameOf(const QUrl& url) {
    auto name = url.fileName();
    name.remove('/');
    while (name.startsWith('.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("tarnwick-update") : name;
}

// The AppImage this program runs from is replaced in one rename; anything else goes to the
// desktop's handler for its type (a package installer, say).
UpdateHooks::HandOver handOverToSystem(const QString& file) {
    using HandOver = UpdateHooks::HandOver;
    const auto appImage = RunningAppImage::path();
    if (!appImage.isEmpty() && file.endsWith(".AppImage"))
        return AppImageInstall::replace(file, appImage) ? HandOver::Replaced : HandOver::Failed;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ? HandOver::Opened
                                                                : HandOver::Failed;
}

// Starts the replaced image once this copy has ended (it would otherwise find this copy still
// running and only ask it to show its panel), then quits.
void relaunchAppImage() {
    const auto appImage = RunningAppImage::path();
    if (appImage.isEmpty()) return;
    // "sh" is $0, the process id $1 and the image $2. kill -0 sends no signal and only tests for
    // the process; 100 rounds of 0.1 seconds wait about ten seconds at most, after which the image
    // is started either way.
    const auto script = QStringLiteral("i=0; while kill -0 \"$1\" 2>/dev/null && [ $i -lt 100 ]; "
                                       "do sleep 0.1; i=$((i+1)); done; exec \"$2\"");
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                  QString::number(QCoreApplication::applicationPid()), appImage}))
        return;
    // Reached only when the helper has started; otherwise this copy keeps running.
    QCoreApplication::quit();
}

} // namespace

UpdateHooks UpdateHooks::system() {
    return UpdateHooks{[] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
                       handOverToSystem, relaunchAppImage};
}

// The argument is moved into configuration_, so settings_ reads its path from the member, which
// has to be declared before it. updater and presenter are used without a null check and must
// outlive the controller.
UpdateController::UpdateController(UpdateConfiguration configuration, Updater* updater,
                                   UpdatePresenter* presenter, Hooks hooks, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), updater_(updater),
      presenter_(presenter), hooks_(std::move(hooks)), settings_(configuration_.settingsPath) {
    network_.setTransferTimeout(30000);
    schedule_.setTimerType(Qt::VeryCoarseTimer);
    connect(&schedule_, &QTimer::timeout, this, [this] {
        // The first timeout comes after firstCheckDelay, 3 minutes by default, and this changes
        // the wait to 24 hours. The timer runs on with automatic checks off, so switching them on
        // takes effect at the next timeout.
        schedule_.setInterval(configuration_.checkInterval);
        if (automaticallyChecksForUpdates()) checkInBackground();
    });
}

void UpdateController::startUpdater() {
    if (!configuration_.isEnabled()) return;
    schedule_.setInterval(configuration_.firstCheckDelay);
    schedule_.start();
}

// Emits only when the answer changes, with !could as the new one. With the updater enabled, Idle
// to Checking sends false, Checking to Showing nothing and Showing to Idle true.
void UpdateController::setPhase(Phase phase) {
    const bool could = canCheckForUpdates();
    phase_ = phase;
    if (could != canCheckForUpdates()) emit canCheckChanged(!could);
}

bool UpdateController::canCheckForUpdates() const {
    return configuration_.isEnabled() && (phase_ == Phase::Idle || phase_ == Phase::Pending);
}

bool UpdateController::automaticallyChecksForUpdates() const {
    return settings_.boolean(automaticKey).value_or(true);
}

void UpdateController::setAutomaticallyChecksForUpdates(bool on) {
    settings_.setBoolean(automaticKey, on);
}

void UpdateController::checkForUpdates() {
    check(true);
}

void UpdateController::checkInBackground() {
    check(false);
}

void UpdateController::check(bool userInitiated) {
    if (!canCheckForUpdates()) return;
    if (phase_ == Phase::Pending) {
        // A reminder is waiting: the user asking now is the user looking at it.
        if (userInitiated) {
            // A copy, because show() resets pending_ while the item is still in use.
            const auto item = *pending_;
            userInitiated_ = true;
            updater_->willHandleShowingUpdate(true, item, UpdateState{true});
            show(item);
        }
        // A background check leaves the waiting reminder as it is and fetches nothing.
        return;
    }
    setPhase(Phase::Checking);
    // Set before the first possible fail(), which reads it.
    userInitiated_ = userInitiated;
    if (!isAllowed(configuration_.feedUrl))
        return fail(tr("The update feed is not at a secure address.").toStdString());
    fetch(configuration_.feedUrl, maximumFeed, [this](std::optional<QByteArray> feed) {
        if (!feed) return fail(tr("The update server could not be reached.").toStdString());
        QUrl signatureUrl = configuration_.feedUrl;
        // Added to the path, so a query stays behind it: /feed?x=1 becomes /feed.sig?x=1.
        signatureUrl.setPath(signatureUrl.path() + ".sig");
        fetch(signatureUrl, 4096, [this, feed = *feed](std::optional<QByteArray> signature) {
            if (!signature)
                return fail(tr("The update server could not be reached.").toStdString());
            evaluate(feed, *signature);
        });
    });
}

// Hands done the body, or nothing after an error, a status outside 200 to 299 or a body over
// limit. The finished signal is tied to this object, so done is not called once the controller is
// gone.
void UpdateController::fetch(const QUrl& url, qint64 limit,
                             std::function<void(std::optional<QByteArray>)> done) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    auto* reply = network_.get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, limit](qint64 received, qint64 total) {
                // total is -1 while the size is unknown, so the bytes received are compared too.
                // abort() leads to finished with an error, and so to done.
                if (received > limit || total > limit) reply->abort();
            });
    connect(reply, &QNetworkReply::finished, this, [reply, limit, done = std::move(done)] {
        reply->deleteLater();
        const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            return done(std::nullopt);
        auto body = reply->readAll();
        if (body.size() > limit) return done(std::nullopt);
        done(std::move(body));
    });
}

void UpdateController::evaluate(const QByteArray& feed, const QByteArray& signature) {
    const std::string_view feedBytes(feed.constData(), static_cast<std::size_t>(feed.size()));
    // Checked over the exact bytes received and before parsing, so no field is read from a feed
    // that fails.
    if (!Ed25519::verify(
            configuration_.publicKey, feedBytes,
            std::string_view(signature.constData(), static_cast<std::size_t>(signature.size()))))
        return fail(tr("The update feed failed its signature check.").toStdString());
    const auto item = UpdateItem::parse(feedBytes);
    if (!item) return fail(tr("The update feed could not be read.").toStdString());
    // Versions that cannot be compared count as equal, so no update is offered.
    const auto newer =
        UpdateVersion::compare(item->version, configuration_.currentVersion).value_or(0) > 0;
    // A skipped version is held back from background checks only; a check by hand offers it again.
    const bool skipped = !userInitiated_ && skippedVersion() == item->version;
    if (!newer || skipped) {
        if (userInitiated_)
            presenter_->showMessage(tr("You’re up to date.").toStdString(),
                                    tr("Tarnwick %1 is the newest version available.")
                                        .arg(QString::fromStdString(configuration_.currentVersion))
                                        .toStdString());
        return finish();
    }
    if (userInitiated_) {
        updater_->willHandleShowingUpdate(true, *item, UpdateState{true});
        return show(*item);
    }
    // A background find is shown only if the updater agrees. Otherwise it is kept as a reminder,
    // and the session stays open without sessionFinished.
    const bool handle =
        updater_->shouldHandleShowingScheduledUpdate(*item, hooks_.immediateFocus());
    updater_->willHandleShowingUpdate(handle, *item, UpdateState{false});
    if (handle) return show(*item);
    setPhase(Phase::Pending);
    pending_ = item;
}

void UpdateController::show(const UpdateItem& item) {
    setPhase(Phase::Showing);
    pending_.reset();
    updater_->didReceiveUserAttention(item);
    presenter_->showUpdate(item, configuration_.currentVersion,
                           [this, item](UpdatePresenter::Choice choice) { chosen(item, choice); });
}

// A second answer for the same update finds another phase and is ignored. Skip is remembered and
// then ends the session, as every choice but Install does.
void UpdateController::chosen(const UpdateItem& item, UpdatePresenter::Choice choice) {
    if (phase_ != Phase::Showing) return;
    if (choice == UpdatePresenter::Choice::Skip) settings_.setString(skippedKey, item.version);
    if (choice == UpdatePresenter::Choice::Install) return install(item);
    finish();
}

void UpdateController::install(const UpdateItem& item) {
    setPhase(Phase::Installing);
    userInitiated_ = true; // the user is waiting for this one
    const QUrl url(QString::fromStdString(item.url));
    if (!url.isValid() || !isAllowed(url))
        return fail(tr("The update is not at a secure address.").toStdString());
    fetch(url, maximumDownload, [this, item, url](std::optional<QByteArray> download) {
        if (!download) return fail(tr("The update could not be downloaded.").toStdString());
        if (!Ed25519::verify(
                configuration_.publicKey,
                std::string_view(download->constData(), static_cast<std::size_t>(download->size())),
                item.signature))
            return fail(tr("The downloaded update failed its signature check.").toStdString());
        const auto directory =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/updates";
        QDir().mkpath(directory);
        // QSaveFile writes to a temporary file and renames it in commit(), so a partly written
        // download does not get the final name. A directory that could not be made shows up here
        // as a failed open().
        QSaveFile file(directory + "/" + fileNameOf(url));
        if (!file.open(QIODevice::WriteOnly) || file.write(*download) != download->size() ||
            !file.commit())
            return fail(tr("The update could not be saved.").toStdString());
        const auto handed = hooks_.handOver(file.fileName());
        if (handed == HandOver::Failed)
            return fail(tr("The update could not be opened.").toStdString());
        finish();
        if (handed == HandOver::Replaced)
            presenter_->offerRelaunch(item.version, [self = QPointer(this)](bool relaunch) {
                if (self && relaunch) self->hooks_.relaunch();
            });
    });
}

// The message comes first because finish() clears userInitiated_. Failures in the background stay
// silent.
void UpdateController::fail(const std::string& sentence) {
    if (userInitiated_) presenter_->showMessage(tr("Update failed").toStdString(), sentence);
    finish();
}

void UpdateController::finish() {
    setPhase(Phase::Idle);
    pending_.reset();
    userInitiated_ = false;
    updater_->willFinishUpdateSession();
    emit sessionFinished();
}

} // namespace tarnwick
