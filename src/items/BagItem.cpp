/*
 * Gives plain entries their defaults: use only logs, and the description is the coloured,
 * localized name.
 */
#include "items/BagItem.h"

#include "engine/platform/Debug.h"
#include "ui/LocalizationManager.h"

void BagItem::Use(bool) { engine::Debug::Log("无法使用" + itemName); }

std::string BagItem::ShowInfor() { return "<color=#EC3BC1>" + LocalizeItem(itemName) + "</color>"; }
