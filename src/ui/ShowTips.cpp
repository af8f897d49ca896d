/*
 * Decides each frame which first-time tip may appear and draws it through the TipMask. Update
 * tries the guided tips, then, in survival, the recipe, equip and night ones. Each must get past
 * Pending, which refuses while the mask is up or the tip's key is stored as 1, and ends in Show,
 * which stores that key. Settings reads are cached against the settings revision and name searches
 * against the scene version, so asking every frame stays cheap.
 */
#include "ui/ShowTips.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Runtime.h"
#include "engine/core/SceneVersion.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "items/New_BagSolt.h"
#include "items/New_Synthesis.h"
#include "ui/LocalizationManager.h"

using Place = TipMask::FingerPlace;

namespace {

bool Survival() { return engine::Settings::GetInt("GameMode", 0) == 0; }

using Tip = ShowTips::Tip;
// Every tip with a fixed text; each one's shown state is kept as the bit of its place here.
constexpr Tip kAll[] = {{"使用摇杆控制角色移动", "tip.joystick"},
                        {"注意你的生命值！", "tip.hp"},
                        {"注意你的体力值！", "tip.satiety"},
                        {"完成任务更好生存下去！", "tip.mission"},
                        {"点击这里可以打开背包", "tip.openBag"},
                        {"双击道具可以装备，单击道具显示属性", "tip.equip"},
                        {"夜晚即将到来，注意安全", "tip.night"}};
// These are references into kAll, not copies, because BitOf works out a tip's place from its
// address.
constexpr const Tip &kJoystick = kAll[0], &kHp = kAll[1], &kSatiety = kAll[2], &kMission = kAll[3],
                    &kOpenBag = kAll[4], &kEquip = kAll[5], &kNight = kAll[6];
// The tips that follow the loading screen, one after the other.
constexpr const Tip* kGuided[] = {&kJoystick, &kHp, &kSatiety, &kMission, &kOpenBag};
// The recipe name is appended to this to form the settings key, so each recipe's tip is remembered
// separately.
constexpr const char* kCanCraftKey = "你现在可以合成";
// The guided tips wait while the object of this name shows.
constexpr const char* kLoadingScreen = "loading_screen";

// The argument must be an element of kAll itself: kSatiety, at index 2, gives 1u << 2 = 4. The
// 32-bit mask has room for 32 tips.
uint32_t BitOf(const Tip& tip) { return 1u << static_cast<unsigned>(&tip - kAll); }

// The first slot of the bag panel that holds a wooden sword.
engine::GameObject* WoodSwordSlot(engine::GameObject* panel) {
    for (auto* slot : engine::FindObjectsOfType<New_BagSolt>())
        if (slot->theItem && slot->theItem->itemName == "木剑" && slot->transform()->IsChildOf(panel->transform()))
            return slot->gameObject();
    return nullptr;
}

}  // namespace

void ShowTips::MarkAllShown(const std::vector<std::string>& recipeNames) {
    for (const auto& tip : kAll) engine::Settings::SetInt(tip.key, 1);
    // The key must be built just as Update builds it, or the recipe tips would still appear.
    for (const auto& recipe : recipeNames) engine::Settings::SetInt(kCanCraftKey + recipe, 1);
}

bool ShowTips::IsPlay(const std::string& tips) { return engine::Settings::GetInt(tips, 0) == 1; }

glm::vec2 ShowTips::GetUIScreenPosition(engine::GameObject* uiElement) {
    auto* rt = uiElement ? uiElement->GetComponent<engine::ui::RectTransform>() : nullptr;
    // A null element, or one without a RectTransform, gives (0, 0).
    return rt ? glm::vec2(rt->worldPosition()) : glm::vec2(0);
}

std::optional<std::string> ShowTips::CheckSynthesizableItem() const {
    // The search by type is a fallback for when the scene set no list, and it misses one whose
    // panel is hidden.
    New_Synthesis* crafting = synthesis ? synthesis.get() : engine::FindObjectOfType<New_Synthesis>();
    if (!crafting) return std::nullopt;
    for (const auto& recipe : crafting->recipeList)
        if (crafting->CanSynthesis(recipe.recipeName)) return recipe.recipeName;
    return std::nullopt;
}

void ShowTips::Update() {
    timer += engine::Time::deltaTime;
    // A tip's text is looked up only when the tip is about to show.
    auto play = [this](const char* target, const Tip& tip, Place place, float radius, std::function<void()> callback) {
        if (Pending(tip)) PlayTip(target, tip.key, place, radius, std::move(callback), Localize(tip.textKey));
    };
    // The loading screen is looked for only while one of the tips after it may still show.
    bool guiding =
        std::any_of(std::begin(kGuided), std::end(kGuided), [this](const Tip* tip) { return Pending(*tip); });
    if (guiding && !LoadingScreenShown()) {
        // The first tip to show puts the mask up, which makes Pending false for those below, so
        // this order is the order of appearance. One whose target is not found is passed over
        // without being stored, and the next gets its turn.
        play("Fixed Joystick", kJoystick, Place::Right, 200, nullptr);
        play("Hp", kHp, Place::Right, 100, nullptr);
        play("Satiety", kSatiety, Place::Right, 100, nullptr);
        play("Mission", kMission, Place::Right, 100, nullptr);
        // Pending goes first because the crafting check may walk the whole recipe list.
        if (Pending(kOpenBag) && CheckSynthesizableItem()) {
            auto openBag = [] {
                if (!Survival()) return;
                if (auto* button = engine::GameObject::Find("OpenBag"))
                    if (auto* b = button->GetComponent<engine::ui::Button>()) b->onClick.Invoke();
            };
            play("OpenBag", kOpenBag, Place::Top, 50, openBag);
        }
    }
    if (!Stored().survival) return;
    // The recipe buttons sit on the crafting panel, and only the open tab's are shown.
    if (auto recipe = Find("Craft") ? CheckSynthesizableItem() : std::nullopt;
        recipe && !Shown(kCanCraftKey + *recipe) && Find(*recipe + "UI"))
        StartRoutine(PlayTipWait(*recipe + "UI", kCanCraftKey + *recipe, Place::Right, 100,
                                 FormatText(Localize("tip.canCraft"), {LocalizeItem(*recipe)})));
    // The checks run from cheap to costly: the cached flag, the cached panel look-up, then a scan
    // of the bag slots.
    if (engine::GameObject* panel = Pending(kEquip) ? Find("BagPanel") : nullptr)
        if (engine::GameObject* slot = WoodSwordSlot(panel))
            PlayTip(slot, kEquip.key, Place::Bottom, 50, nullptr, Localize(kEquip.textKey));
    // Only Shown is asked here; PlayTip asks Pending at the end of the frame, when another tip may
    // be up.
    if (timer >= kNightWarningSeconds && !Shown(kNight))
        StartRoutine(PlayTipWait("Time", kNight.key, Place::Right, 100, Localize(kNight.textKey)));
}

engine::GameObject* ShowTips::Find(std::string_view name) {
    auto it = found_.find(name);
    if (it == found_.end()) it = found_.emplace(std::string(name), Found{}).first;
    // A miss is kept like a hit, so an absent name costs one search per scene version. The raw
    // pointer relies on that version moving whenever objects come, go or change visibility.
    if (it->second.version != engine::SceneVersion::now())
        it->second = {engine::SceneVersion::now(), engine::GameObject::Find(it->first)};
    return it->second.object;
}

bool ShowTips::LoadingScreenShown() {
    // Looked for by name only until found: a search for a hidden one would go over every object
    // at every change of the scene.
    if (loadingScreen_ && (loadingScreen_->name != kLoadingScreen || loadingScreen_->destroyRequested()))
        loadingScreen_ = nullptr;
    // While the object is missing, the full walk happens at most once per scene version.
    if (!loadingScreen_ && loadingScreenSearch_ != engine::SceneVersion::now()) {
        loadingScreenSearch_ = engine::SceneVersion::now();
        for (const auto& obj : engine::Runtime::current().objects())
            if (obj->name == kLoadingScreen && !obj->destroyRequested()) {
                loadingScreen_ = obj.get();
                break;
            }
    }
    // With no such object in the scene this is false, and the guided tips go ahead.
    return loadingScreen_ && loadingScreen_->activeInHierarchy();
}

void ShowTips::PlayTip(const std::string& tipName, const std::string& tips, Place place, float radius,
                       std::function<void()> callback, const std::string& text) {
    if (!Pending(tips)) return;
    engine::GameObject* target = Find(tipName);
    // Returning before Show leaves the key unstored, so the tip is tried again later.
    if (!target) {
        engine::Debug::LogWarning("没有找到UI元素: " + tipName + "，跳过提示");
        return;
    }
    Show(target, tips, place, radius, std::move(callback), text);
}

void ShowTips::PlayTip(engine::GameObject* target, const std::string& tips, Place place, float radius,
                       std::function<void()> callback, const std::string& text) {
    if (!target || !Pending(tips)) return;
    Show(target, tips, place, radius, std::move(callback), text);
}

// Must run before either cache is read, as Stored and the text form of Shown do. Show's own write
// also moves the revision, so the next question reads the store afresh.
void ShowTips::ForgetReadsIfSettingsChanged() {
    if (shownRevision_ == engine::Settings::Revision()) return;
    shown_.clear();
    stored_.reset();
    shownRevision_ = engine::Settings::Revision();
}

// The reference points into stored_ and holds only until a settings change resets it.
const ShowTips::StoredState& ShowTips::Stored() {
    ForgetReadsIfSettingsChanged();
    if (stored_) return *stored_;
    StoredState now{0, Survival()};
    // With only the joystick and satiety tips shown, the bits are 1 | 4 = 5.
    for (const Tip& tip : kAll)
        if (IsPlay(tip.key)) now.shownTips |= BitOf(tip);
    return stored_.emplace(now);
}

bool ShowTips::Shown(const Tip& tip) { return (Stored().shownTips & BitOf(tip)) != 0; }

// Serves keys that have no bit, such as the recipe ones, and makes a string only the first time a
// key is asked.
bool ShowTips::Shown(std::string_view tips) {
    ForgetReadsIfSettingsChanged();
    auto it = shown_.find(tips);
    if (it == shown_.end()) {
        std::string key(tips);
        it = shown_.emplace(key, IsPlay(key)).first;
    }
    return it->second;
}

bool ShowTips::Pending(std::string_view tips) { return !TipShowing() && !Shown(tips); }

bool ShowTips::Pending(const Tip& tip) { return !TipShowing() && !Shown(tip); }

void ShowTips::Show(engine::GameObject* target, const std::string& tips, Place place, float radius,
                    std::function<void()> callback, const std::string& text) {
    // Stops the previous tip's AutoHide, which would otherwise hide this one early.
    StopAllRoutines();
    // Brings the layout up to date before the position is read, since a panel opened this frame
    // may not have settled.
    engine::ui::Canvas::ForceUpdateCanvases();
    glm::vec2 at = GetUIScreenPosition(target);
    if (tipMask) {
        engine::Ref<TipMask> mask = tipMask;
        // The callback is copied here because the same one is moved into AutoHide below.
        tipMask->ShowTip(at, radius, text.empty() ? tips : text, place, [mask, callback] {
            if (mask) mask->Hide();
            if (callback) callback();
        });
    }
    StartRoutine(AutoHide(std::move(callback)));
    // Stored as soon as the tip is up, not when it is tapped, so a tip cut short by leaving still
    // counts as shown.
    engine::Settings::SetInt(tips, 1);
}

// The strings are taken by value because the routine resumes after the caller's temporaries are
// gone.
engine::Routine ShowTips::PlayTipWait(std::string tipName, std::string tips, Place place, float radius, std::string text) {
    co_await engine::WaitForEndOfFrame();
    PlayTip(tipName, tips, place, radius, nullptr, text);
}

engine::Routine ShowTips::AutoHide(std::function<void()> callback) {
    co_await engine::WaitForSeconds(kAutoHideSeconds);
    if (tipMask) tipMask->Hide();
    if (callback) callback();
}
