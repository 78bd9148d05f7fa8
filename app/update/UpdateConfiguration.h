#pragma once

#include <QUrl>
#include <string>

namespace tarnwick {

// Where updates come from and how they are checked. A build without a feed address or a public
// key has no updater: nothing is ever checked and the package manager is the way to update.
struct UpdateConfiguration {
    QUrl feedUrl;          // the signed feed; its signature is at the same address plus ".sig"
    std::string publicKey; // Ed25519, 32 bytes in base64
    std::string currentVersion;
    std::string settingsPath; // the updater's own file: automatic checks, the skipped version
    int firstCheckDelay = 3 * 60 * 1000; // ms after launch
    int checkInterval = 24 * 60 * 60 * 1000;

    bool isEnabled() const { return feedUrl.isValid() && !feedUrl.isEmpty() && !publicKey.empty(); }

    // The values this build was configured with.
    static UpdateConfiguration build();
};

} // namespace tarnwick
