#include "shell/TarnwickApp.h"

#include "shell/AppController.h"
#include "shell/SingleInstance.h"
#include "shell/Translations.h"
#include "tarnwick/BuildInfo.h"
#include "views/kit/AppIcon.h"
#include "views/kit/FocusRingStyle.h"
#include "views/panel/AccessibleRoles.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStyle>

namespace tarnwick {

namespace {

// A Wayland client cannot place its own popup next to the tray icon; XWayland can. The user's
// own QT_QPA_PLATFORM always wins. Returns whether the choice was made here.
bool preferX11UnderWayland() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return false;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace

int TarnwickApp::main(int argc, char** argv) {
    const bool choseX11 = preferX11UnderWayland();
    QApplication application(argc, argv);
    // The platform is chosen once the application exists; the browser, the file manager and a
    // relaunched copy get the environment the user gave Tarnwick.
    if (choseX11) qunsetenv("QT_QPA_PLATFORM");
    Translations::install(application);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QString::fromStdString(BuildInfo::text()));
    QApplication::setDesktopFileName(QString::fromUtf8(
        BuildInfo::appID().data(), static_cast<qsizetype>(BuildInfo::appID().size())));
    // A tray application lives on when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(AppIcon::icon());
    // The style the user chose (QT_STYLE_OVERRIDE, -style) or the platform's, with focus rings.
    QApplication::setStyle(new FocusRingStyle(QApplication::style()->name()));
    AccessibleRoles::install();

    SingleInstance instance(SingleInstance::defaultSocketPath());
    const auto role = instance.claim();
    if (role == SingleInstance::Role::Secondary) return 0;

    AppController controller(Preferences::shared());
    QObject::connect(&instance, &SingleInstance::showRequested, &controller,
                     &AppController::showPanel);
    controller.start();
    return QApplication::exec();
}

} // namespace tarnwick
