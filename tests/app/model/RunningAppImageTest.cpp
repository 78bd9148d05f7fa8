/*
 * Checks how the program decides whether an AppImage path names the image it is running from: the
 * mount that holds the executable must have that image as its source. Two tests give isImageOf
 * hand-written mountinfo text, so they need no real mount; the last calls path(), which has to
 * judge the running process by itself.
 */
#include "model/RunningAppImage.h"

#include "support/TemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tarnwick;

class RunningAppImageTest final : public QObject {
    Q_OBJECT

private slots:
    void onlyTheImageWhoseMountHoldsTheProgram() {
        // The fifth field is the mount point; after the lone dash come the filesystem type and the
        // source. Fields such as shared:50 may be present or not, so the dash has to be looked
        // for. These sources are bare file names, which leaves only the last part of the image
        // path to compare.
        const QByteArray mountinfo =
            "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
            "98 27 0:47 / /tmp/.mount_TarnwiAbCdE ro,nosuid,nodev,relatime shared:50 - "
            "fuse.Tarnwick-x86_64.AppImage Tarnwick-x86_64.AppImage ro,user_id=1000\n"
            "99 27 0:48 / /tmp/.mount_Termin12345 ro,nosuid,nodev,relatime - "
            "fuse.Terminal.AppImage Terminal.AppImage ro,user_id=1000\n";
        const QString ours = "/home/u/Apps/Tarnwick-x86_64.AppImage";
        const QString inside = "/tmp/.mount_TarnwiAbCdE/usr/bin/tarnwick-tray";
        // Mount points match by whole path components: .mount_TarnwiAbCdEx merely starts like the
        // mounted directory, so that program belongs to the root mount. The bare image name fails
        // although it equals the source, as an image path must be absolute.
        const struct {
            QString image, executable;
            bool expected;
        } cases[] = {
            {ours, inside, true},
            // Passed on by a terminal that runs from its own AppImage.
            {"/home/u/Apps/Terminal.AppImage", inside, false},
            {"/home/u/Apps/Terminal.AppImage", "/tmp/.mount_Termin12345/usr/bin/tarnwick", true},
            // Installed by the package manager, with a stray $APPIMAGE around.
            {ours, "/usr/bin/tarnwick-tray", false},
            {ours, "/tmp/.mount_TarnwiAbCdEx/usr/bin/tarnwick-tray", false},
            {"Tarnwick-x86_64.AppImage", inside, false},
            {ours, "", false},
        };
        for (const auto& c : cases)
            QVERIFY2(RunningAppImage::isImageOf(c.image, c.executable, mountinfo) == c.expected,
                     qPrintable(c.image + " " + c.executable));
    }

    void anAbsoluteSourceMustBeTheImageItself() {
        TemporaryDirectory directory("tarnwick-appimage");
        const auto root = QString::fromStdString(directory.path());
        QDir().mkpath(root + "/My Apps");
        QFile(root + "/My Apps/Tarnwick.AppImage").open(QIODevice::WriteOnly);
        // Both images exist and lie in the same folder, so only the path in the mount's source can
        // tell them apart.
        QFile(root + "/My Apps/Other.AppImage").open(QIODevice::WriteOnly);
        // Mountinfo separates fields by spaces and writes a space inside a path as \040, which
        // must be decoded before the paths are compared.
        auto escaped = root.toUtf8() + "/My\\040Apps/Tarnwick.AppImage";
        const QByteArray mountinfo = "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                     "98 27 0:47 / " +
                                     root.toUtf8() + "/mnt ro - fuse.squashfuse " + escaped +
                                     " ro\n";
        // Nothing is created under mnt: the path and the mountinfo text are enough for the answer.
        const auto executable = root + "/mnt/usr/bin/tarnwick-tray";
        QVERIFY(
            RunningAppImage::isImageOf(root + "/My Apps/Tarnwick.AppImage", executable, mountinfo));
        QVERIFY(
            !RunningAppImage::isImageOf(root + "/My Apps/Other.AppImage", executable, mountinfo));
    }

    void thisTestIsNoAppImage() {
        TemporaryDirectory directory("tarnwick-appimage");
        const auto image = QString::fromStdString(directory.path()) + "/Tarnwick.AppImage";
        QFile(image).open(QIODevice::WriteOnly);
        // The variable names an existing file, but the test program does not run from a mount of
        // it, so the variable alone must not count.
        qputenv("APPIMAGE", image.toUtf8());
        QVERIFY(RunningAppImage::path().isEmpty());
        qunsetenv("APPIMAGE");
        QVERIFY(RunningAppImage::path().isEmpty());
    }
};

QTEST_GUILESS_MAIN(RunningAppImageTest)
#include "RunningAppImageTest.moc"
