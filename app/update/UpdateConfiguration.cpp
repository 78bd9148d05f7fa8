/*
 * Gathers the updater's settings from compile-time macros, the build's version and the place of
 * the settings file.
 */
#include "update/UpdateConfiguration.h"

#include "tarnwick/BuildInfo.h"
#include "tarnwick/settings/DefaultsStore.h"

#ifndef TARNWICK_UPDATE_FEED_URL
#define TARNWICK_UPDATE_FEED_URL ""
#endif
#ifndef TARNWICK_UPDATE_PUBLIC_KEY
#define TARNWICK_UPDATE_PUBLIC_KEY ""
#endif

namespace tarnwick {

UpdateConfiguration UpdateConfiguration::build() {
    UpdateConfiguration configuration;
    configuration.feedUrl = QUrl(QString::fromUtf8(TARNWICK_UPDATE_FEED_URL));
    configuration.publicKey = TARNWICK_UPDATE_PUBLIC_KEY;
    configuration.currentVersion = BuildInfo::version();
    auto path = DefaultsStore::defaultPath();
    // Keeps the directory and changes the file name: /a/b.json becomes /a/updates.json. Without a
    // slash, npos plus 1 wraps to 0 and the bare name is left.
    configuration.settingsPath = path.substr(0, path.rfind('/') + 1) + "updates.json";
    return configuration;
}

} // namespace tarnwick
