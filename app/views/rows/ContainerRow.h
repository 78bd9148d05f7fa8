/*
 * A row widget that holds its own copies of a container and its server and reaches the store by
 * reference. HoverRow handles pointer, focus and keys and calls the overrides here; content() is
 * the one value behind both the labels and the menu.
 */
#pragma once

#include "tarnwick/records/Container.h"
#include "tarnwick/records/Server.h"
#include "views/rows/ContainerRowContent.h"
#include "views/rows/HoverRow.h"
#include "views/rows/RowAction.h"

namespace tarnwick {

class BadgeView;
class ElidedLabel;
class PortStore;
class RowTrailing;

// One container under its engine's row: opened, copied, stopped and restarted through the
// store. It keeps only hover and the copy confirmation.
class ContainerRow final : public HoverRow {
    Q_OBJECT
public:
    ContainerRow(PortStore& store, const Container& container, const Server& server,
                 RowCallbacks callbacks, QWidget* parent = nullptr);

    // Replaces both records in place, so the widget, its focus and its hover survive an update.
    void setContainer(const Container& container, const Server& server);

    const Container& container() const { return container_; }
    ContainerRowContent content() const;
    RowTrailing* trailing() const { return trailing_; }
    std::vector<RowMenuEntry> menuEntries() const override;
    void run(const RowMenuEntry& entry) override;
    void activate() override;
    std::vector<QWidget*> controls() const override;

protected:
    void hoverChanged() override;

private:
    void render();
    void copy();

    // Held by reference: the store must outlive the row.
    PortStore& store_;
    Container container_;
    Server server_;
    RowCallbacks callbacks_;
    // What the labels show now; empty until the first render.
    std::optional<ContainerRowContent> shown_;

    BadgeView* icon_;
    ElidedLabel* title_;
    ElidedLabel* details_;
    RowTrailing* trailing_;
};

} // namespace tarnwick
