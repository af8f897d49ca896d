/*
 * Builds the title screen in code: background, mode buttons, options, host buttons and the privacy
 * dialogs. BuildTitleScene runs the Make functions in an order that lets later ones wire what
 * earlier ones built; the privacy windows, for example, are passed to both the host buttons and
 * the consent panel. Dialogs are dimmed full-screen panels that start hidden, and showing or
 * hiding one means switching the panel object. Click callbacks hold a Ref and test it at the
 * press, so a press does nothing once its target is gone. Whether a mode was played and whether
 * consent was given is read from Settings once, while the scene is built.
 */
#include "scenes/TitleScene.h"

#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Host.h"
#include "engine/settings/Settings.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "host/ButtonMgr.h"
#include "host/OpenYszc.h"
#include "host/OtherPP.h"
#include "host/yinsi.h"
#include "regiongate/compat2019/SimpleValidationUI.h"
#include "regiongate/locationblocker/GameController.h"
#include "scenes/GameSceneKit.h"
#include "scenes/HostKit.h"
#include "scenes/UiKit.h"
#include "ui/LocalizationManager.h"
#include "ui/MusicManager.h"
#include "ui/SoundManager.h"
#include "ui/TitleScreenManager.h"

namespace scenes {

using engine::GameObject;
using engine::Ref;
namespace eui = engine::ui;
using eui::TextAnchor;

namespace {

const engine::Color kShade{0, 0, 0, 0.6f};

// A dimmed full-screen panel holding a sheet of `size`; hidden until shown.
struct Modal {
    // The object to switch: it is the sheet's parent, so both appear and vanish together.
    GameObject* panel;
    // Where callers add their texts and buttons.
    GameObject* sheet;
};

// The title hangs 16 below the sheet's top edge and is 40 narrower than the sheet, so a 620 wide
// sheet gets a 580 wide title. Callers go on filling the sheet after the panel has been switched
// off.
Modal MakeModal(GameObject* parent, const std::string& name, glm::vec2 size, const std::string& titleKey) {
    auto* panel = ui::MakePanel(parent, name, kShade);
    auto* sheet = ui::MakeImage(panel->gameObject(), "Sheet", "textures/ui/panel", {0.5f, 0.5f}, {0, 0}, size);
    sheet->type = eui::Image::Type::Sliced;
    ui::Localized(ui::MakeText(sheet->gameObject(), "", {0.5f, 1}, {0, -16}, {size.x - 40, 48}, 32, TextAnchor::UpperCenter),
                  titleKey);
    panel->gameObject()->SetActive(false);
    return {panel->gameObject(), sheet->gameObject()};
}

// Captures a Ref rather than the raw pointer because the button holding the callback may outlive
// the object. Show works the same way.
std::function<void()> Hide(GameObject* obj) {
    Ref<GameObject> o = obj;
    return [o] {
        if (o) o->SetActive(false);
    };
}

std::function<void()> Show(GameObject* obj) {
    Ref<GameObject> o = obj;
    return [o] {
        if (o) o->SetActive(true);
    };
}

eui::Button* Button(GameObject* parent, const std::string& name, const std::string& key, glm::vec2 anchor, glm::vec2 at,
                    glm::vec2 size, std::function<void()> onClick) {
    // The label is a single space because MakeButton creates no text object for an empty string,
    // and Localized would then find no label to put the key's text on.
    return ui::Localized(ui::MakeButton(parent, name, " ", anchor, at, size, std::move(onClick)), key);
}

// A title-screen operation for a button, safe once the manager is gone.
std::function<void()> Call(TitleScreenManager* manager, std::function<void(TitleScreenManager&)> op) {
    // The test for a missing manager sits here, so the lambdas passed as `op` get a reference and
    // need no check of their own.
    Ref<TitleScreenManager> m = manager;
    return [m, op] {
        if (m) op(*m.get());
    };
}

// Creation order matters, since later siblings are drawn over earlier ones. Ground and dirt both
// rise from the bottom edge, 150 and 110 high, so a strip of 40 stays green above the dirt. Their
// width of 4000 reaches well past the 1280 reference on wide screens.
void MakeBackground(GameObject* canvas) {
    ui::MakePanel(canvas, "Sky", {0.42f, 0.64f, 0.90f, 1});
    auto* ground = ui::MakeImage(canvas, "Ground", "", {0.5f, 0}, {0, 0}, {4000, 150});
    ground->color = {0.36f, 0.62f, 0.25f, 1};
    auto* dirt = ui::MakeImage(canvas, "Dirt", "", {0.5f, 0}, {0, 0}, {4000, 110});
    dirt->color = {0.45f, 0.31f, 0.2f, 1};
    // The shadow is the same text set 4 right and 4 down of the title, and is made first so that
    // it lies behind. Both carry the same key, so they change together when the language does.
    auto* shadow = ui::Localized(ui::MakeText(canvas, "", {0.5f, 1}, {4, -124}, {900, 110}, 84, TextAnchor::MiddleCenter), "game.name");
    shadow->color = {0, 0, 0, 0.45f};
    ui::Localized(ui::MakeText(canvas, "", {0.5f, 1}, {0, -120}, {900, 110}, 84, TextAnchor::MiddleCenter), "game.name");
}

// Asks before a mode that was played before starts over.
GameObject* MakeStartOverTip(GameObject* canvas, const std::string& name, const std::string& textKey, TitleScreenManager* m,
                             void (TitleScreenManager::*restart)(), void (TitleScreenManager::*resume)()) {
    // The two member pointers let survival and creative share one dialog. The buttons are 180 wide
    // with centres 195 apart, which leaves gaps of 15 and puts the outer edges at -285 and 285,
    // inside the 620 wide sheet.
    Modal tip = MakeModal(canvas, name, {620, 300}, "title.startOver");
    ui::Localized(ui::MakeText(tip.sheet, "", {0.5f, 1}, {0, -80}, {560, 100}, 24, TextAnchor::MiddleCenter), textKey);
    // Restart and Continue hand over to the manager and do not hide the tip here; Cancel merely
    // hides it and leaves the mode as it was.
    Button(tip.sheet, "Restart", "title.restart", {0.5f, 0}, {-195, 24}, {180, 60}, Call(m, [restart](TitleScreenManager& t) { (t.*restart)(); }));
    Button(tip.sheet, "Continue", "title.continue", {0.5f, 0}, {0, 24}, {180, 60}, Call(m, [resume](TitleScreenManager& t) { (t.*resume)(); }));
    Button(tip.sheet, "Cancel", "title.cancel", {0.5f, 0}, {195, 24}, {180, 60}, Hide(tip.panel));
    return tip.panel;
}

// A mode's button, and beside it a continue button once that mode has been played.
void MakeModeRow(GameObject* canvas, const std::string& name, const std::string& key, float y, bool started,
                 std::function<void()> start, std::function<void()> resume, Ref<GameObject>& continueButton) {
    // The row keeps its width of 460 either way. Once played, the main button spans -230 to 70 and
    // the continue button 90 to 230, with a gap of 20 between them; otherwise one button takes the
    // whole width.
    Button(canvas, name, key, {0.5f, 0.5f}, {started ? -80.0f : 0.0f, y}, {started ? 300.0f : 460.0f, 70}, std::move(start));
    // For a mode not yet played `continueButton` is left unassigned, so code using the manager's
    // field has to expect an empty Ref.
    if (!started) return;
    continueButton = Button(canvas, name + "_Co", "title.continueShort", {0.5f, 0.5f}, {160, y}, {140, 70}, std::move(resume))
                         ->gameObject();
}

// The rows go on the menu canvas, the start-over tips on the dialog canvas above it. The tips are
// stored in the manager after the rows are made, which is early enough because the callbacks run
// at a press.
void MakeModeButtons(GameObject* canvas, GameObject* dialogs, TitleScreenManager* m) {
    using engine::Settings;
    // HasKey looks at the key's presence and not its value, so a stored 0 would count as played
    // too. The argument to ShengCunTipShow picks the mode: true for survival, false for creative.
    MakeModeRow(canvas, "ShengCun", "title.survival", 50, Settings::HasKey("HadStartShengCun"),
                Call(m, [](TitleScreenManager& t) { t.ShengCunTipShow(true); }), Call(m, [](TitleScreenManager& t) { t.LoadGame(); }),
                m->ShengCun_CoBtn);
    MakeModeRow(canvas, "ChuangZao", "title.creative", -35, Settings::HasKey("HadStartChuangZao"),
                Call(m, [](TitleScreenManager& t) { t.ShengCunTipShow(false); }),
                Call(m, [](TitleScreenManager& t) { t.LoadGame1(); }), m->ChuangZao_CoBtn);
    m->ShengCunTip = MakeStartOverTip(dialogs, "ShengCunTip", "title.startOverSurvival", m, &TitleScreenManager::NewGame, &TitleScreenManager::LoadGame);
    m->ChuangZaoTip = MakeStartOverTip(dialogs, "ChuangZaoTip", "title.startOverCreative", m, &TitleScreenManager::NewGame1, &TitleScreenManager::LoadGame1);
}

// The Compat2019 check, run only when the player asks; whatever it finds, play goes on.
GameObject* MakeRegionPanel(GameObject* canvas) {
    Modal region = MakeModal(canvas, "RegionCheck", {700, 520}, "region.title");
    // Texts hang from the sheet's top centre, so a y of -112 means 112 below the top edge.
    auto text = [&](glm::vec2 at, glm::vec2 size, int fontSize) {
        auto* t = ui::MakeText(region.sheet, "", {0.5f, 1}, at, size, fontSize, TextAnchor::UpperCenter);
        return t;
    };
    // The panel writes its own states here; this is only the first line.
    auto* status = text({0, -72}, {640, 36}, 26);
    status->text = Localize("region.idle");
    auto* city = text({0, -112}, {640, 32}, 24);
    auto* result = text({0, -150}, {640, 160}, 20);
    auto* back = ui::MakeImage(region.sheet, "Progress", "textures/ui/bar_back", {0.5f, 1}, {0, -320}, {520, 18});
    // Made with no size and then stretched over the bar's back. The slider below takes its
    // rectangle as fillRect, the part that shows the value.
    auto* fill = ui::MakeImage(back->gameObject(), "Fill", "textures/ui/bar_fill", {0, 0.5f}, {0, 0}, {0, 0});
    ui::Stretch(fill->gameObject());
    auto* slider = back->gameObject()->AddComponent<eui::Slider>([&](eui::Slider& s) {
        s.fillRect = fill->GetComponent<eui::RectTransform>();
        // The bar displays progress and must not be dragged by the player.
        s.interactable = false;
    });
    auto* waiting = ui::Localized(text({0, -346}, {640, 30}, 20), "region.waiting");
    auto* blocked = ui::Localized(text({0, -380}, {640, 30}, 22), "region.blocked");
    blocked->color = {1, 0.45f, 0.4f, 1};
    blocked->gameObject()->SetActive(false);
    // Validate and ClearCache get no handler here; they are passed to SimpleValidationUI below,
    // together with the texts and the bar. Three buttons of 200 with centres 220 apart span -320
    // to 320 in the 700 wide sheet.
    auto* check = Button(region.sheet, "Validate", "region.check", {0.5f, 0}, {-220, 24}, {200, 60}, nullptr);
    auto* clear = Button(region.sheet, "ClearCache", "region.recheck", {0.5f, 0}, {0, 24}, {200, 60}, nullptr);
    Button(region.sheet, "Close", "common.close", {0.5f, 0}, {220, 24}, {200, 60}, Hide(region.panel));
    // Added last because its fields point at the widgets made above.
    region.sheet->AddComponent<compat2019::SimpleValidationUI>([&](compat2019::SimpleValidationUI& ui) {
        ui.statusText = status;
        ui.cityText = city;
        ui.resultText = result;
        ui.validateButton = check;
        ui.clearCacheButton = clear;
        ui.progressSlider = slider;
        ui.loadingPanel = waiting->gameObject();
        ui.blockedPanel = blocked->gameObject();
    });
    return region.panel;
}

// `canvas` takes the dialogs and `optionsButtonParent` the button that opens them. Both are plain
// GameObjects, so the compiler would not notice the two being swapped.
void MakeOptions(GameObject* canvas, GameObject* optionsButtonParent) {
    Modal options = MakeModal(canvas, "Options", {520, 470}, "title.options");
    Button(options.sheet, "Language", "options.language", {0.5f, 1}, {0, -80}, {400, 64}, ButtonMgr::changeLang);
    // Two buttons in one place, the one of the current state shown: a press switches.
    auto* on = Button(options.sheet, "MusicOn", "pause.music.on", {0.5f, 1}, {0, -160}, {400, 64}, nullptr);
    auto* off = Button(options.sheet, "MusicOff", "pause.music.off", {0.5f, 1}, {0, -160}, {400, 64}, nullptr);
    // The music object gets both buttons, while their callbacks need the music object. That is why
    // the buttons are made first without a callback and receive their listeners afterwards.
    Ref<MusicManager> music = GameObject::Create("MusicManager")->AddComponent<MusicManager>([&](MusicManager& mm) {
        mm.music_on = on->gameObject();
        mm.music_off = off->gameObject();
    });
    // The button names the current state, not the one it brings: pressing "on" passes 0, pressing
    // "off" passes 1.
    on->onClick.AddListener([music] {
        if (music) music->setMusic(0);
    });
    off->onClick.AddListener([music] {
        if (music) music->setMusic(1);
    });
    // Made after the options panel on the same canvas, so it lies on top when opened. Options
    // stays open beneath, and closing the region panel leads back to it.
    GameObject* region = MakeRegionPanel(canvas);
    Button(options.sheet, "Region", "options.region", {0.5f, 1}, {0, -240}, {400, 64}, Show(region));
    Button(options.sheet, "Back", "pause.back", {0.5f, 1}, {0, -320}, {400, 64}, Hide(options.panel));
    Button(optionsButtonParent, "OptionsButton", "title.options", {0.5f, 0.5f}, {0, -120}, {460, 64}, Show(options.panel));
}

// A window showing one of the privacy texts, closed by either of its two buttons.
struct TextWindow {
    GameObject* window;
    eui::Button* ok;
    eui::Button* close;
};

// Both buttons are returned without a close action because the windows differ in who closes them.
// The body starts empty and goes to the yinsi component along with `company`.
TextWindow MakeTextWindow(GameObject* canvas, const std::string& name, const std::string& titleKey, COMPANYNAME company) {
    Modal w = MakeModal(canvas, name, {1080, 640}, titleKey);
    auto* body = ui::MakeText(w.sheet, "", {0.5f, 1}, {0, -72}, {1000, 470}, 19, TextAnchor::UpperLeft);
    body->lineSpacing = 1.15f;
    w.sheet->AddComponent<yinsi>([&](yinsi& y) {
        y.CompanyName = company;
        y.text = body;
    });
    auto* ok = Button(w.sheet, "Ok", "consent.ok", {0.5f, 0}, {0, 20}, {240, 60}, nullptr);
    auto* close = Button(w.sheet, "Close", "common.x", {1, 1}, {-12, -12}, {56, 56}, nullptr);
    return {w.panel, ok, close};
}

struct PrivacyWindows {
    TextWindow policy, collected, agreement, children;
};

PrivacyWindows MakePrivacyWindows(GameObject* canvas) {
    // Filled by position, so the rows must keep the order of the struct's fields. Swapping two
    // would put the wrong text behind a consent button without any compile error.
    PrivacyWindows w{MakeTextWindow(canvas, "YSZC", "consent.policy", COMPANYNAME::ka),
                     MakeTextWindow(canvas, "QD", "consent.collected", COMPANYNAME::kb),
                     MakeTextWindow(canvas, "Agreement", "consent.agreement", COMPANYNAME::kc),
                     MakeTextWindow(canvas, "Children", "consent.children", COMPANYNAME::kd)};
    // The policy's second close button is the scene's to wire; the other windows close by both.
    w.policy.close->onClick.AddListener(Hide(w.policy.window));
    // The collected window is left out on purpose of this loop: its two buttons are handed to
    // OtherPP in MakeConsent, as is the policy's ok button.
    for (auto* t : {&w.agreement, &w.children}) {
        t->ok->onClick.AddListener(Hide(t->window));
        t->close->onClick.AddListener(Hide(t->window));
    }
    return w;
}

// Shown at every start until the player accepts; declining quits.
void MakeConsent(GameObject* canvas, const PrivacyWindows& windows) {
    Modal consent = MakeModal(canvas, "PrivacyPanel", {860, 520}, "consent.title");
    auto* word = ui::Localized(ui::MakeText(consent.sheet, "", {0.5f, 1}, {0, -76}, {780, 200}, 22, TextAnchor::UpperLeft), "consent.text");
    word->lineSpacing = 1.2f;
    // OtherPP takes the windows and their buttons as fields, so MakePrivacyWindows has to run
    // before this function.
    auto* pp = consent.panel->AddComponent<OtherPP>([&](OtherPP& o) {
        o.PrivacyPanel = consent.panel;
        o.YSZCWindows = windows.policy.window;
        o.YSZCBtn = windows.policy.ok;
        o.CloseYSZ = windows.policy.close;
        o.QDWindows = windows.collected.window;
        o.QDBtn = windows.collected.ok;
        o.CloseQD = windows.collected.close;
        o.YsWord = word;
        o.agreementWindow = windows.agreement.window;
    });
    Ref<OtherPP> p = pp;
    // Turns an OtherPP method into a click callback. The inner lambda copies `p` and `f`, since
    // the buttons keep it long after this function has returned.
    auto call = [p](void (OtherPP::*f)()) {
        return [p, f] {
            if (p) (p.get()->*f)();
        };
    };
    auto* policy = Button(consent.sheet, "Policy", "consent.policy", {0.5f, 1}, {-300, -300}, {190, 54}, nullptr);
    // This button opens its window through a component rather than a listener, which is why its
    // callback is null. The row's four buttons are 190 wide with centres 200 apart, so they span
    // -395 to 395 in the 860 wide sheet.
    policy->gameObject()->AddComponent<OpenYszc>([&](OpenYszc& o) { o.yszc = windows.policy.window; });
    Button(consent.sheet, "Collected", "consent.collected", {0.5f, 1}, {-100, -300}, {190, 54}, call(&OtherPP::OnQD));
    Button(consent.sheet, "Agreement", "consent.agreement", {0.5f, 1}, {100, -300}, {190, 54}, call(&OtherPP::OnAgreement));
    Button(consent.sheet, "Children", "consent.children", {0.5f, 1}, {300, -300}, {190, 54}, Show(windows.children.window));
    Button(consent.sheet, "Decline", "consent.decline", {0.5f, 0}, {-150, 28}, {260, 64}, call(&OtherPP::NoButon));
    Button(consent.sheet, "Accept", "consent.accept", {0.5f, 0}, {150, 28}, {260, 64}, [p] {
        // The acceptance is stored and saved before YesButon runs, so it is kept whatever that
        // call leads to, and even when `p` is gone.
        engine::Settings::SetInt(kPrivacyAcceptedKey, 1);
        engine::Settings::Save();
        if (p) p->YesButon();
    });
    // MakeModal left the panel hidden; it opens here unless the key exists. Presence counts, so
    // storing 0 would not bring the consent back.
    consent.panel->SetActive(!engine::Settings::HasKey(kPrivacyAcceptedKey));
}

// An empty key gives a button without a text child, as for the age picture. The kind is written to
// the ButtonMgr added to the button's object.
eui::Button* HostButton(GameObject* parent, BTN kind, const std::string& key, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    auto* button = key.empty() ? ui::MakeButton(parent, "Host", "", anchor, at, size)
                               : Button(parent, "Host", key, anchor, at, size, nullptr);
    button->gameObject()->AddComponent<ButtonMgr>([kind](ButtonMgr& b) { b.name = kind; });
    return button;
}

void MakeHostButtons(GameObject* canvas, TitleScreenManager* m, const PrivacyWindows& windows) {
    struct Kind {
        BTN kind;
        const char* key;
    };
    // The table's order is the order in the row from left to right. The YINSI and LANG entries
    // must stay, because their buttons are picked out below and used without a null check.
    const Kind row[] = {{BTN::YINSI, "host.privacy"}, {BTN::KEFU, "host.kefu"},        {BTN::MOREGAME, "host.moreGame"},
                        {BTN::REWARD, "host.reward"},  {BTN::ORDER, "host.order"},      {BTN::LANG, "host.lang"},
                        {BTN::INSTALL, "host.install"}, {BTN::NATIVEICON, "host.nativeIcon"}};
    // In a row beside the age badge; the row closes up over the hidden ones.
    auto* rowObject = eui::CreateUIObject("HostButtons", canvas);
    // The age badge starts at 20 and is 96 wide, ending at 116, so a row starting at 130 clears it
    // by 14.
    ui::Place(rowObject, {0, 1}, {130, -20}, {1130, 52});
    rowObject->AddComponent<eui::GridLayoutGroup>([](eui::GridLayoutGroup& g) {
        g.cellSize = {150, 52};
        g.spacing = {10, 0};
        g.constraint = eui::GridLayoutGroup::Constraint::FixedRowCount;
        g.constraintCount = 1;
    });
    eui::Button* privacy = nullptr;
    eui::Button* lang = nullptr;
    for (const auto& k : row) {
        // The grid lays out its children itself, so the position given here has no effect.
        auto* b = HostButton(rowObject, k.kind, k.key, {0, 1}, {0, 0}, {150, 52});
        if (k.kind == BTN::YINSI) privacy = b;
        if (k.kind == BTN::LANG) lang = b;
    }
    lang->onClick.AddListener(ButtonMgr::changeLang);
    // The age rating, a picture in the top left corner.
    HostButton(canvas, BTN::AGE, "", {0, 1}, {20, -20}, {96, 120});
    // The quit button is the host's exit. Without a host (the desktop) the exit cannot end the
    // program and the host shows no privacy page, so the title does both itself.
    auto* exit = HostButton(canvas, BTN::EXIT, "title.quit", {0.5f, 0.5f}, {0, -200}, {460, 64});
    if (!engine::Host::activity()) {
        exit->onClick.AddListener(Call(m, [](TitleScreenManager& t) { t.QuitGame(); }));
        privacy->onClick.AddListener(Show(windows.policy.window));
    }
}

void MakeMusic() {
    auto* obj = GameObject::Create("Music");
    // No pointer is kept and no play call is made: playOnAwake starts the track and loop keeps it
    // going.
    obj->AddComponent<engine::AudioSource>([](engine::AudioSource& a) {
        a.clip = engine::AudioClip::Load("sounds/music_calm");
        a.loop = true;
        a.playOnAwake = true;
        a.volume = 0.4f;
    });
}

}  // namespace

// The manager comes before the buttons, which capture it and fill its fields.
void BuildTitleScene() {
    MakeBridge();
    EnsureRewardNode();
    GameObject::Create("GameController")->AddComponent<locationblocker::GameController>();
    MakeMusic();
    GameObject::Create("SoundManager")->AddComponent<SoundManager>([](SoundManager& s) { s.clips = AllSounds(); });
    auto* manager = GameObject::Create("TitleScreenManager")->AddComponent<TitleScreenManager>();

    GameObject* canvas = ui::MakeCanvas("Canvas");
    MakeBackground(canvas);
    GameObject* top = ui::MakeCanvas("DialogCanvas", 10);
    MakeModeButtons(canvas, top, manager);
    MakeOptions(top, canvas);
    // Sorting orders stack the canvases: menu 0, dialogs 10, consent 20, privacy texts 30. The
    // texts must lie above the consent because they are opened from it, and the consent above the
    // menu and its host buttons, which it covers while shown.
    GameObject* privacyCanvas = ui::MakeCanvas("PrivacyCanvas", 20);
    PrivacyWindows windows = MakePrivacyWindows(ui::MakeCanvas("PrivacyWindowCanvas", 30));
    MakeHostButtons(canvas, manager, windows);
    MakeConsent(privacyCanvas, windows);
}

}  // namespace scenes
