/*
 * Builds the first-run view in one pass: a scrolling column of introduction above a fixed bar with
 * the two ways out. The caller's callbacks run from the bar's buttons, while the launch box goes
 * through launchChanged, which writes the login setting and then shows what really holds. The
 * background is painted by hand beneath the child widgets, and paintEvent reads the bar's geometry
 * to place its band, so the bar must stay a direct child of the view. window() wraps the view in a
 * dialog, which gives the default button its meaning. After construction, setTrayIcon can replace
 * the picture in the bar.
 */
#include "views/windows/WelcomeView.h"

#include "model/LaunchAtLogin.h"
#include "views/kit/AppIcon.h"
#include "views/kit/Brand.h"
#include "views/kit/FittingScrollArea.h"
#include "views/kit/Fonts.h"
#include "views/kit/SecondaryLabel.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Tint.h"
#include "views/windows/FeatureRow.h"

#include <QCheckBox>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// Centred at a fixed width, so that wrapped text gets the height it needs.
void addCentred(QVBoxLayout* layout, QWidget* widget, int width) {
    widget->setFixedWidth(width);
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(widget);
    line->addStretch(1);
    layout->addLayout(line);
}

} // namespace

// Both callbacks must hold a function, since calling an empty std::function throws. launchAtLogin
// only sets the box's first state; later changes are checked against LaunchAtLogin itself.
WelcomeView::WelcomeView(std::function<void()> onOpenPanel, std::function<void()> onDone,
                         bool launchAtLogin, const QIcon& trayIcon, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* column = new QWidget(this);
    auto* content = new QVBoxLayout(column);
    // With side margins of 48, a view 600 wide leaves 504 for the content, so the fixed widths of
    // 450 and 460 below fit without a horizontal scroll bar.
    content->setContentsMargins(48, 40, 48, 16);
    content->setSpacing(0);
    // Pairs with the stretch after the launch box: spare height is split between them, which keeps
    // the content vertically centred.
    content->addStretch(1);

    auto* icon = new QLabel(column);
    icon->setPixmap(AppIcon::pixmap(88, devicePixelRatioF()));
    icon->setFixedSize(88, 88);
    icon->setAccessibleName(QStringLiteral("Tarnwick"));
    auto* shadow = new QGraphicsDropShadowEffect(icon);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    icon->setGraphicsEffect(shadow);
    content->addWidget(icon, 0, Qt::AlignHCenter);

    content->addSpacing(14);
    auto* title = new QLabel(tr("Welcome to Tarnwick"), column);
    title->setFont(Fonts::sized(28, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    content->addWidget(title);

    content->addSpacing(6);
    auto* sentence =
        secondaryLabel(tr("Every server running on your computer, in the system tray. No more "
                          "“port 3000 is already in use”."),
                       14, column);
    sentence->setWordWrap(true);
    sentence->setAlignment(Qt::AlignCenter);
    addCentred(content, sentence, 450);

    content->addSpacing(28);
    auto* features = new QWidget(column);
    auto* featureLayout = new QVBoxLayout(features);
    featureLayout->setContentsMargins(0, 0, 0, 0);
    featureLayout->setSpacing(18);
    featureLayout->addWidget(new FeatureRow(
        QStringLiteral("door.left.hand.open"), tr("See what’s running"),
        tr("Each server shows its project, command, port and how long it’s been up."), features));
    featureLayout->addWidget(
        new FeatureRow(QStringLiteral("cursorarrow.click.2"), tr("Open it in one click"),
                       tr("Click a server to open it in your browser. Right-click to copy its "
                          "address or open it on your phone."),
                       features));
    featureLayout->addWidget(
        new FeatureRow(QStringLiteral("stop.circle"), tr("Stop the forgotten ones"),
                       tr("Stop a server like Ctrl+C in its terminal would, even when you’ve lost "
                          "the terminal."),
                       features));
    addCentred(content, features, 460);

    content->addSpacing(26);
    launch_ = new QCheckBox(tr("Launch Tarnwick at login"), column);
    launch_->setFont(Fonts::sized(13));
    // Set before the signal is connected, so that showing the first state does not call
    // launchChanged.
    launch_->setChecked(launchAtLogin);
    connect(launch_, &QCheckBox::toggled, this, &WelcomeView::launchChanged);
    content->addWidget(launch_, 0, Qt::AlignHCenter);
    content->addStretch(1);
    // On a screen too small for the whole window the introduction scrolls; the buttons stay.
    auto* scroll = new FittingScrollArea(column, this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stretch gives the scroll area all the height the bar does not need.
    layout->addWidget(scroll, 1);

    bar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(28, 20, 28, 20);
    auto* where = new QHBoxLayout;
    where->setSpacing(3);
    //: Before a picture of the tray icon: “Tarnwick is the [icon] in the system tray.”
    where->addWidget(secondaryLabel(tr("Tarnwick is the"), 12, bar_));
    if (!trayIcon.isNull()) {
        // The very picture the tray shows, at a tray icon's size.
        auto* picture = new QLabel(bar_);
        picture->setPixmap(
            trayIcon.pixmap(QSize(trayPictureSize, trayPictureSize), devicePixelRatioF()));
        picture->setFixedSize(trayPictureSize, trayPictureSize);
        trayPicture_ = picture;
    } else {
        trayPicture_ = new SymbolView(
            QStringLiteral("door.left.hand.open"), 14,
            [this] { return Tint::secondary(palette()); }, bar_);
    }
    // Set on whichever widget was chosen, so a screen reader can fill the gap between the two
    // halves of the sentence.
    trayPicture_->setAccessibleName(tr("Tarnwick icon"));
    where->addWidget(trayPicture_);
    //: After a picture of the tray icon: “Tarnwick is the [icon] in the system tray.”
    where->addWidget(secondaryLabel(tr("in the system tray."), 12, bar_));
    bar->addLayout(where);
    bar->addStretch(1);
    open_ = new QPushButton(tr("Open Tarnwick"), bar_);
    start_ = new QPushButton(tr("Get Started"), bar_);
    for (auto* button : {open_, start_}) {
        // The font comes first because the size hint below depends on it: a hint of 90 gives a
        // minimum width of 110.
        button->setFont(Fonts::sized(13));
        button->setMinimumHeight(30);
        button->setMinimumWidth(button->sizeHint().width() + 20);
    }
    // The prominent button: filled with the accent colour, and the one Return presses.
    start_->setDefault(true);
    // In a dialog a focused auto-default button takes over as the default. With that off here,
    // Return still presses the other button while this one has focus.
    open_->setAutoDefault(false);
    const auto accent = Tint::accent(palette());
    // Its fill hides the style's focus frame: a ring of its text colour inside the fill, and
    // the fill's darker shade around it, show where the keyboard is.
    const auto text = palette().color(QPalette::HighlightedText);
    // The border is always 2px and matches the fill at rest, so gaining focus changes a colour and
    // never shifts the label. The focus rule stands last to win over the pressed one: a button
    // both pressed and focused gets the darker fill but keeps its focus ring.
    start_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %1;"
                       " border-radius: 6px; padding: 0 12px; }"
                       "QPushButton:pressed { background: %3; border-color: %3; }"
                       "QPushButton:focus { border-color: %4; }")
            .arg(accent.name(), text.name(), accent.darker(120).name(),
                 Tint::readable(Tint::focus(palette()), accent, Tint::controlContrast).name()));
    // The callbacks are copied into the connections, which end with the view. Neither button
    // closes the window itself; that is left to the callback.
    connect(open_, &QPushButton::clicked, this, [onOpenPanel] { onOpenPanel(); });
    connect(start_, &QPushButton::clicked, this, [onDone] { onDone(); });
    bar->addWidget(open_);
    bar->addWidget(start_);
    layout->addWidget(bar_);
}

QWidget* WelcomeView::window(std::function<void()> onOpenPanel, std::function<void()> onDone,
                             bool launchAtLogin, const QIcon& trayIcon) {
    // A dialog: its default button is the one Return presses.
    auto* window = new QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint);
    window->setWindowTitle(tr("Welcome to Tarnwick"));
    window->setWindowIcon(AppIcon::icon());
    auto* layout = new QVBoxLayout(window);
    // No margins, so the view's painted background reaches the window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view =
        new WelcomeView(std::move(onOpenPanel), std::move(onDone), launchAtLogin, trayIcon, window);
    layout->addWidget(view);
    view->startButton()->setFocus();
    return window;
}

// Only a picture made from a real icon is replaced. A null icon leaves the present picture in
// place, and the label's fixed size keeps the sentence from moving.
void WelcomeView::setTrayIcon(const QIcon& icon) {
    if (auto* picture = qobject_cast<QLabel*>(trayPicture_); picture && !icon.isNull())
        picture->setPixmap(
            icon.pixmap(QSize(trayPictureSize, trayPictureSize), devicePixelRatioF()));
}

// The preferred size, not a minimum: WindowController::fitting would cut a height of 600 to 512 on
// an available height of 560, which is 560 less 48 for the frame.
QSize WelcomeView::sizeHint() const {
    return {side, side};
}

void WelcomeView::launchChanged(bool on) {
    // Nothing to write when the setting already agrees with the box.
    if (on == LaunchAtLogin::isEnabled()) return;
    LaunchAtLogin::set(on); // refused: the box springs back below
    // Correcting the box would emit toggled again and pass for a new choice. If ticking it is
    // refused, isEnabled() stays false and the tick is removed silently.
    const QSignalBlocker blocker(launch_);
    launch_->setChecked(LaunchAtLogin::isEnabled());
}

// The order matters: the opaque window colour goes first, because the wash and the band are
// translucent and blend with what lies below.
void WelcomeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // A warm wash from the top-left corner fading out by the middle of the bottom edge.
    QLinearGradient wash(rect().topLeft(), QPointF(width() / 2.0, height()));
    // Copies, so the alpha set below stays out of the brand's colours. The list must hold at least
    // two.
    auto first = Brand::serverColors()[0];
    auto second = Brand::serverColors()[1];
    first.setAlphaF(0.14f);
    second.setAlphaF(0.07f);
    wash.setColorAt(0, first);
    wash.setColorAt(0.5, second);
    // In a 600 × 600 view the gradient runs from (0, 0) to (300, 600), with the second colour at
    // (150, 300). Past its end the last colour carries on, so the rest of the window stays plain.
    wash.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), wash);
    // The bottom bar: a lighter band with a divider along its top.
    const auto bar = bar_->geometry();
    auto band = palette().color(QPalette::Window);
    // A dark colour needs the larger step to show: a brightness of 40 becomes 46 at 115.
    band = Tint::isDark(palette()) ? band.lighter(115) : band.lighter(104);
    band.setAlphaF(0.6f);
    painter.fillRect(bar, band);
    painter.setPen(Tint::wash(palette(), 0.6 * 0.18));
    painter.drawLine(bar.topLeft(), bar.topRight());
}

} // namespace tarnwick
