/*
 * Builds a fixed column in the constructor: heading, code, URL, instruction and button. Nothing
 * here changes the title or URL afterwards. A click and the Escape key both end in onDone, by way
 * of the button's clicked signal.
 */
#include "views/panel/PhoneView.h"

#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"
#include "views/panel/QRCode.h"
#include "views/panel/QrView.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tarnwick {

PhoneView::PhoneView(const std::string& title, const std::string& url, std::function<void()> onDone,
                     QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);

    auto* heading = new QLabel(QString::fromStdString(title), this);
    // A QLabel guesses the format by default, so a title holding tags would otherwise be rendered
    // as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Fonts::sized(13, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    // If encoding fails, code_ stays null and the column closes up, leaving the URL to be read or
    // copied.
    if (auto image = QRCode::image(url)) {
        code_ = new QrView(std::move(*image), this);
        code_->setAccessibleName(tr("QR code"));
        layout->addWidget(code_, 0, Qt::AlignHCenter);
    }

    url_ = new QLabel(QString::fromStdString(url), this);
    url_->setTextFormat(Qt::PlainText);
    url_->setFont(Fonts::sized(12, QFont::Normal, true));
    url_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    url_->setAlignment(Qt::AlignCenter);
    url_->setWordWrap(true);
    layout->addWidget(url_);

    auto* instruction = new QLabel(tr("Scan with your phone’s camera. It needs to be "
                                      "on the same Wi-Fi as this computer."),
                                   this);
    instruction->setFont(Fonts::sized(11));
    instruction->setWordWrap(true);
    instruction->setAlignment(Qt::AlignCenter);
    auto palette = instruction->palette();
    palette.setColor(QPalette::WindowText, Tint::secondary(palette));
    instruction->setPalette(palette);
    layout->addWidget(instruction);

    done_ = new QPushButton(tr("Done"), this);
    done_->setFont(Fonts::sized(11));
    // The lambda keeps its own copy of onDone, which must hold a callable: calling an empty
    // std::function throws.
    connect(done_, &QPushButton::clicked, this, [onDone] { onDone(); });
    layout->addWidget(done_, 0, Qt::AlignHCenter);

    // Escape means Done here, before the window it sits in sees the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while this view or one of its children has focus.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, done_, &QPushButton::click);
    // Lets the view itself hold focus, which is enough for Escape to work.
    setFocusPolicy(Qt::StrongFocus);
}

} // namespace tarnwick
