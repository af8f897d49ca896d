#pragma once
// Creates the location blocker at its first frame and reacts to its outcome: a welcome
// or a refusal in the log, and the "BlockMessage" marker object on a refusal.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "regiongate/locationblocker/MultiAPILocationBlocker.h"

namespace locationblocker {

class GameController : public engine::Component {
public:
    engine::Ref<MultiAPILocationBlocker> locationBlocker;

    void Start() override;
    void OnDestroy() override;

private:
    void OnLocationCheckComplete(const std::string& result, const std::optional<LocationData>& location, bool blocked);
    void OnStatusUpdate(const std::string& message);
    void ShowBlockMessage(const std::string& message);
    void StartGame();

    int checkListener_ = 0;
    int statusListener_ = 0;
};

}  // namespace locationblocker
