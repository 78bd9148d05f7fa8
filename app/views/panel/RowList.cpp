/*
 * Sets up the column that holds the rows and works out which row index a navigation key leads to,
 * without touching focus itself.
 */
#include "views/panel/RowList.h"

#include "views/panel/AccessibleRoles.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <algorithm>

namespace tarnwick {

RowList::RowList(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setProperty(AccessibleRoles::property, QVariant::fromValue(QAccessible::List));
    setAccessibleName(tr("Servers"));
    setAutoFillBackground(false);
    layout_->setContentsMargins(8, 8, 8, 8);
    layout_->setSpacing(2);
    layout_->setAlignment(Qt::AlignTop);
}

int RowList::step(int current, int count, int key, int page) {
    if (count <= 0) return -1;
    // With no current row, Up and End enter at the last row, other keys at the first.
    if (current < 0) return key == Qt::Key_End || key == Qt::Key_Up ? count - 1 : 0;
    int next = current;
    switch (key) {
    case Qt::Key_Up:
        next = current - 1;
        break;
    case Qt::Key_Down:
        next = current + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    case Qt::Key_PageUp:
        // A page of 0 still moves one row.
        next = current - std::max(1, page);
        break;
    case Qt::Key_PageDown:
        next = current + std::max(1, page);
        break;
    default:
        break;
    }
    // Moves stop at the ends without wrapping: of 5 rows, Page Down from 3 by 4 gives 7, clamped
    // to 4.
    return std::clamp(next, 0, count - 1);
}

} // namespace tarnwick
