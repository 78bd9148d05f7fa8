#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace tarnwick {

class QrView;

// A server's network URL as a QR code for a phone, the URL as selectable text, how to use it,
// and "Done" (also Escape), which goes back to the list.
class PhoneView final : public QWidget {
    Q_OBJECT
public:
    PhoneView(const std::string& title, const std::string& url, std::function<void()> onDone,
              QWidget* parent = nullptr);

    QrView* code() const { return code_; } // absent when the URL could not be encoded
    QLabel* urlLabel() const { return url_; }
    QPushButton* doneButton() const { return done_; }

private:
    QrView* code_ = nullptr;
    QLabel* url_;
    QPushButton* done_;
};

} // namespace tarnwick
