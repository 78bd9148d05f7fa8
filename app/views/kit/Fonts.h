#pragma once

#include <QFont>

namespace tarnwick {

// The application's font at a size given in device-independent pixels, the unit every layout
// of the windows uses; fixedPitch takes the system's fixed-pitch font instead.
class Fonts final {
public:
    static QFont sized(qreal pixels, QFont::Weight weight = QFont::Normal, bool fixedPitch = false);
};

} // namespace tarnwick
