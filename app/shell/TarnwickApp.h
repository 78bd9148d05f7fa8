#pragma once

namespace tarnwick {

// The tray application's start: the display platform, one copy per user, the application
// object, and the controller that runs everything else.
class TarnwickApp final {
public:
    static int main(int argc, char** argv);
};

} // namespace tarnwick
