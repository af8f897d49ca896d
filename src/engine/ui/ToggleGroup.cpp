/*
 * A group stores no list of its toggles: Members searches for those that point at it on each call,
 * so a changed group reference needs no registration. Toggle calls NotifyToggleOn after turning
 * on.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

std::vector<Toggle*> Members(const ToggleGroup* group) {
    std::vector<Toggle*> out;
    for (Toggle* t : FindObjectsOfType<Toggle>(true))
        if (t->group == group) out.push_back(t);
    return out;
}

}  // namespace

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Switching off raises each toggle's event but does not notify the group again, so this cannot
    // recurse by itself.
    for (Toggle* t : Members(this))
        if (t != toggle) t->setIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Members(this))
        if (t->isOn()) out.push_back(t);
    return out;
}

}  // namespace engine::ui
