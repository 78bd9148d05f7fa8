/*
 * Stacks a notice above a panel and reports showing and closing as signals, leaving what follows
 * to the listener. The panel is lent: setContent puts it in, and takeContent lets go of it so that
 * it can move to another window.
 */
#include "shell/NoTrayWindow.h"

#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

NoTrayWindow::NoTrayWindow(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setWindowTitle(QStringLiteral("Tarnwick"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    auto* line = new QLabel(tr(notice), this);
    line->setWordWrap(true);
    line->setFont(Fonts::sized(12));
    line->setContentsMargins(14, 10, 14, 6);
    auto palette = line->palette();
    palette.setColor(QPalette::WindowText, Tint::secondary(palette));
    line->setPalette(palette);
    layout_->addWidget(line);
}

void NoTrayWindow::setContent(QWidget* panel) {
    content_ = panel;
    layout_->addWidget(panel);
    panel->show();
}

QWidget* NoTrayWindow::takeContent() {
    auto* content = content_;
    // Leaving the layout does not change the parent: the panel is still this window's child and is
    // destroyed with it unless reparented first.
    if (content) layout_->removeWidget(content);
    content_ = nullptr;
    return content;
}

void NoTrayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shown();
}

void NoTrayWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace tarnwick
