#pragma once

#include "model/PortStore.h"
#include "views/rows/RowAction.h"

namespace tarnwick::RowDispatch {

// What choosing an entry of a row's menu does, for a server's row and a container's alike: the
// store acts on the row's subject, the panel on what is its own (expanding, the phone view,
// hiding). An action the subject has no use for does nothing (a container is not shown in Files,
// a server is not restarted); its row's menu never offers one.
template <typename Subject>
void run(PortStore& store, const Subject& subject, const RowCallbacks& callbacks,
         const RowMenuEntry& entry) {
    if (!entry.action) return;
    switch (*entry.action) {
    case RowAction::Toggle:
        return callbacks.onToggle();
    case RowAction::Open:
        return store.open(subject, entry.port);
    case RowAction::CopyAddress:
        return store.copyAddress(subject, entry.port);
    case RowAction::CopyText:
        return store.copyText(entry.text);
    case RowAction::ShowOnPhone:
        return callbacks.onPhone(entry.text);
    case RowAction::ShowInFiles:
        if constexpr (requires { store.showInFiles(subject); }) store.showInFiles(subject);
        return;
    case RowAction::Hide:
        if (entry.port) callbacks.onHide(*entry.port);
        return;
    case RowAction::HideTitle:
        return callbacks.onHideTitle(entry.text);
    case RowAction::Restart:
        if constexpr (requires { store.restart(subject); }) store.restart(subject);
        return;
    case RowAction::Stop:
        return store.stop(subject);
    case RowAction::ForceStop:
        if constexpr (requires { store.forceStop(subject); }) store.forceStop(subject);
        return;
    case RowAction::StopForwarding:
        if constexpr (requires { store.stopForwarding(subject); }) store.stopForwarding(subject);
        return;
    }
}

} // namespace tarnwick::RowDispatch
