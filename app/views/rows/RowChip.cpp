/*
 * Reduces a row's port list to the few chips it draws plus a count of the rest, and puts the whole
 * list into words for screen readers.
 */
#include "views/rows/RowChip.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace tarnwick {

RowChips RowChips::of(const std::vector<std::uint16_t>& ports, bool isHovered,
                      const std::function<QString(std::uint16_t)>& does) {
    const std::size_t k = isHovered ? 1 : 3;
    RowChips result;
    for (std::size_t i = 0; i < std::min(k, ports.size()); ++i)
        result.chips.push_back({ports[i], ports[i] == ports.front(), does(ports[i])});
    // With five ports a hovered row gets one chip and "+4", otherwise three chips and "+2". The
    // comparison comes first because the subtraction is unsigned and would wrap with fewer ports
    // than k.
    result.overflow = ports.size() > k ? static_cast<int>(ports.size() - k) : 0;
    return result;
}

QString RowChips::spoken(const std::vector<std::uint16_t>& ports) {
    if (ports.empty()) return QCoreApplication::translate("RowChips", "no ports");
    if (ports.size() == 1)
        return QCoreApplication::translate("RowChips", "port %1").arg(ports.front());
    QStringList numbers;
    for (std::size_t i = 0; i + 1 < ports.size(); ++i)
        numbers << QString::number(ports[i]);
    return QCoreApplication::translate("RowChips", "ports %1 and %2")
        .arg(numbers.join(QStringLiteral(", ")))
        .arg(ports.back());
}

} // namespace tarnwick
