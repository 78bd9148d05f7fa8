#pragma once

#include <QString>

class QCoreApplication;

namespace tarnwick {

// The tray's texts in the user's language: the first of QLocale::system().uiLanguages() (which
// honours LANGUAGE) that Tarnwick has a catalogue for, with Qt's own texts (dialog buttons, a
// text field's menu) in that same language. Without one, English: its catalogue only carries the
// singular and plural of counted texts ("1 server", "2 servers").
class Translations final {
public:
    // Installs the catalogues on the application; returns the language chosen ("de", "fr"), or
    // an empty string for English.
    static QString install(QCoreApplication& application);
};

} // namespace tarnwick
