#pragma once
// Registers the purchase-order follow-up window ("TfmFollowOrdc") with the
// window registry, so the purchasing menu's command can open it by name.
namespace zav {

void RegisterFollowUpWindows();

} // namespace zav
