// Play tests of the creative game's controls, each through the input path the window fills:
// touches on the interface as it is laid out, mouse buttons, the wheel and keys.
#include <cmath>

#include "CreativeGame.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "player/InputJump.h"
#include "player/Joystick.h"
#include "ui/PauseMenu.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::KeyCode;

// Plays the creative game through its input and reads the results back from the scene. A test
// starts the game, puts the player in a known spot, sends touches, keys or mouse events and runs
// frames, because input takes effect only as frames pass. It then looks at the block world, the
// player's position, the reticules or the interface objects. Frame counts stand for time: 30
// frames make one second. In world space, block (x, y, z) fills x to x + 1 and y to y + 1 but z -
// 1 to z, which explains the halves in the coordinates used here.
class CreativeControlsTest : public CreativeGame {
protected:
    // Hovering above the floor block (96, 40, 100), looking straight down at it.
    void AboveTheFloorBlock() {
        StartPlaying();
        StandOnFlatFloor({96, 40, 100});
        HoverLooking({96.5f, 44, 99.5f}, 90);
    }
    GameObject* RetDel() { return IO().retDel.get(); }
    std::string Label(const std::string& button) {
        auto* text = GameObject::Find(button)->GetComponentInChildren<engine::ui::Text>();
        return text ? text->text : "";
    }
    // A sound the sound manager is playing now.
    static bool Sounding(const std::string& clip) { return GameObject::Find(clip) != nullptr; }
};

// The crosshair on a 1280 x 720 screen.
constexpr glm::vec2 kCentre{640, 360};

TEST_F(CreativeControlsTest, TheBreakReticuleMarksWhatTheBreakButtonBreaksAlsoDuringAHold) {
    AboveTheFloorBlock();
    ASSERT_TRUE(RetDel()->activeSelf()) << "refreshed from the crosshair without any press";
    EXPECT_EQ(RetDel()->transform()->position(), PlayerIO::CellCentre({96, 40, 100}));
    // The two reticules mark different cells: one the block that would break, the other the empty
    // cell in front of it where a block would go.
    EXPECT_EQ(IO().retAdd->transform()->position(), PlayerIO::CellCentre({96, 41, 100}));

    // A press held past the long-press threshold, before the block gives way: the ray goes
    // through the add reticule's trigger to the block.
    input->TouchDown(6, kCentre);
    Frames(8);
    // Guards the setup: the hold must still be going on, since a block already broken would make
    // the reticule checks below meaningless.
    ASSERT_EQ(world().GetBlock(96, 40, 100), 3);
    EXPECT_TRUE(RetDel()->activeSelf()) << "the break reticule stays during the hold";
    EXPECT_EQ(RetDel()->transform()->position(), PlayerIO::CellCentre({96, 40, 100}));
    input->TouchUp(6);
    Frames(2);

    // Turning the view moves it with the crosshair.
    Controller().cam->setLocalEulerAngles({60, 0, 0});
    Frames(1);
    glm::vec3 marked = RetDel()->transform()->position();
    EXPECT_GT(marked.z, 100.0f) << "further ahead on the floor";
    // Turns a marked centre back into block indexes. z needs the extra 1 because block z lies
    // between z - 1 and z: a centre at 100.5 belongs to block 101.
    glm::ivec3 cell(std::floor(marked.x), std::floor(marked.y), std::floor(marked.z) + 1);
    ASSERT_EQ(world().GetBlock(cell.x, cell.y, cell.z), 3);
    TapOn("Break");
    EXPECT_EQ(world().GetBlock(cell.x, cell.y, cell.z), 0) << "挖 broke the marked block";
}

TEST_F(CreativeControlsTest, PlaceWorksFromTheStartWithTheSelectedSlotsBlock) {
    AboveTheFloorBlock();
    TapOn("Place");
    EXPECT_EQ(world().GetBlock(96, 41, 100), IO().hotbarBlocks[0]) << "slot 0's block, no inventory used";
    // Empties the cell again, so that the second block can go into the same place and be told from
    // the first.
    TapOn("Break");
    TapOn("Slot3");
    // Slots count from 0, in the button names as in currentSlot.
    EXPECT_EQ(IO().currentSlot, 3);
    TapOn("Place");
    EXPECT_EQ(world().GetBlock(96, 41, 100), IO().hotbarBlocks[3]);
}

TEST_F(CreativeControlsTest, NoBlockGoesIntoACellThePlayersCapsuleReaches) {
    StartPlaying();
    StandOnFlatFloor({100, 40, 100});
    glm::vec3 stood = Position();
    struct Case {
        const char* what;
        glm::vec3 body;  // x, z of the body; y stays the standing height
        float yaw, pitch;
        glm::ivec3 cell;  // the front cell aimed at
        bool placed;
    };
    // The capsule's radius is 0.3. At x = 100.9 its side reaches 101.2 and so enters cell 101,
    // which is refused. At z = 99.5 it reaches 99.8, short of cell 101's near face at z = 100, so
    // that block is placed. The placing case stands last because its block stays in the world.
    const Case cases[] = {
        {"the cell of the feet, looking down", {100.5f, 0, 99.5f}, 0, 90, {100, 41, 100}, false},
        {"the next cell, which the capsule's side reaches", {100.9f, 0, 99.5f}, 90, 69.4f, {101, 41, 100}, false},
        {"the next cell, clear of the capsule", {100.5f, 0, 99.5f}, 0, 58, {100, 41, 101}, true},
    };
    for (const Case& c : cases) {
        Player()->transform()->setPosition({c.body.x, stood.y, c.body.z});
        Player()->transform()->setRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        Controller().cam->setLocalEulerAngles({c.pitch, 0, 0});
        Frames(3);
        // The aim is confirmed first; otherwise a refusal could just mean that the crosshair was
        // on another cell.
        ASSERT_EQ(IO().retAdd->transform()->position(), PlayerIO::CellCentre(c.cell)) << c.what;
        glm::vec3 before = Position();
        TapOn("Place");
        Frames(2);
        EXPECT_EQ(world().GetBlock(c.cell.x, c.cell.y, c.cell.z) != 0, c.placed) << c.what;
        // A block put into the capsule would push the player out, so an unmoved body is a second
        // sign that the refusal came in time.
        EXPECT_NEAR(glm::distance(Position(), before), 0, 0.01f) << "the capsule was not shoved: " << c.what;
    }
}

TEST_F(CreativeControlsTest, EveryButtonOfEverySceneShowsALabelOrAnIcon) {
    for (const std::string& scene : runtime->SceneNames()) {
        Load(scene);
        Frames(3);
        // A text, or an icon on it, or a picture of its own instead of one of the plain frames.
        auto labelled = [&](GameObject* obj, bool pictures = true) {
            // The true argument takes in inactive objects, so menus that are closed at load are
            // examined as well.
            for (auto* text : obj->GetComponentsInChildren<engine::ui::Text>(true))
                if (!text->text.empty()) return true;
            if (!pictures) return false;
            // A picture on a child counts as an icon. On the button itself it counts only if its
            // name does not start with textures/ui/, where the plain frames are.
            for (auto* image : obj->GetComponentsInChildren<engine::ui::Image>(true))
                if (image->sprite && (image->gameObject() != obj || image->sprite->name.rfind("textures/ui/", 0) != 0))
                    return true;
            return false;
        };
        int buttons = 0;
        for (auto* b : engine::FindObjectsOfType<engine::ui::Button>(true)) {
            auto* face = b->GetComponent<engine::ui::Image>();
            if (!face || !face->sprite) continue;  // a tap area (the tips' veil), not a button to read
            ++buttons;
            EXPECT_TRUE(labelled(b->gameObject())) << scene << ": button " << b->gameObject()->name;
        }
        // Toggles need a text: pictures are not accepted, because a toggle's own lit-state image
        // would pass for an icon.
        for (auto* t : engine::FindObjectsOfType<engine::ui::Toggle>(true))
            EXPECT_TRUE(labelled(t->gameObject(), false)) << scene << ": toggle " << t->gameObject()->name;
        // A lower bound on the count shows that the walk really reached the hidden menus and did
        // not pass by finding little.
        if (scene == "main 1") {
            EXPECT_GT(buttons, 40) << "the menus and the inventory are walked too";
        }
    }
}

TEST_F(CreativeControlsTest, TheMusicOptionSwitchesAtOnceAndSaysItsState) {
    StartPlaying();
    auto* music = World::currentWorld->music.get();
    ASSERT_TRUE(music->isPlaying()) << "music starts with the world";
    TapOn("MenuButton");
    TapOn("Options");
    EXPECT_EQ(Label("Music"), "音乐：开");
    EXPECT_EQ(Label("Graphics"), "图像：平衡");
    EXPECT_EQ(Label("InvertMouse"), "镜像输入：关");
    TapOn("Music");
    // Checked right after the tap, with the menu still open: the switch must not wait until play
    // resumes.
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Label("Music"), "音乐：关");
    TapOn("Music");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Label("Music"), "音乐：开");
}

TEST_F(CreativeControlsTest, CrumbsFlyWhereTheBlockBroke) {
    AboveTheFloorBlock();
    TapOn("Break");
    ASSERT_EQ(world().GetBlock(96, 40, 100), 0);
    auto bursts = engine::FindObjectsOfType<engine::ParticleSystem>();
    // One block gives one burst, which also makes index 0 valid below.
    ASSERT_EQ(bursts.size(), 1u);
    const glm::vec3 at{96.5f, 40.3f, 99.5f};
    EXPECT_EQ(bursts[0]->transform()->position(), at);
    // An empty mesh would let the loop pass without checking anything.
    ASSERT_FALSE(bursts[0]->mesh().vertices.empty());
    // The vertices are compared in world space. Crumbs built around the origin would be about 144
    // units away from the block.
    for (const glm::vec3& v : bursts[0]->mesh().vertices) EXPECT_LT(glm::distance(v, at), 1.0f) << "a crumb starts by the block";
}

TEST_F(CreativeControlsTest, WithTheMouseAsAMouseTheRightButtonLooksAndPlacesAndTheLeftMines) {
    // Set before the game starts, so that mouse buttons arrive as a mouse's and not as a finger's.
    engine::Input::mouseAsTouch = false;
    AboveTheFloorBlock();
    // A right click places at the crosshair.
    ClickMouse(1, {900, 300});
    EXPECT_EQ(world().GetBlock(96, 41, 100), IO().hotbarBlocks[0]);
    // The left button held on the block mines it.
    input->MoveMouse(kCentre);
    input->PressMouse(0);
    // 12 frames are 0.4 s, enough for this block to give way under the held button.
    Frames(12);
    input->ReleaseMouse(0);
    Frames(1);
    EXPECT_EQ(world().GetBlock(96, 41, 100), 0) << "mined by holding the left button";

    // A right drag turns the view and places nothing: the player floats still, looking down.
    Controller().m_Gravity = 0;
    Controller().m_MoveDirection = glm::vec3(0);
    Controller().angle = 90;
    // The controller has to be running for the drag to turn the view. Gravity and motion are
    // zeroed before that so the player does not drop, and angle is set to 90 to match the view
    // straight down.
    Controller().setEnabled(true);
    float yaw = Player()->transform()->eulerAngles().y;
    input->MoveMouse({900, 300});
    input->PressMouse(1);
    // Press, move and release get a frame each, so the controller sees a position change while the
    // button is down.
    Frames(1);
    input->MoveMouse({950, 320});
    Frames(1);
    input->ReleaseMouse(1);
    Frames(1);
    // Adding 360 before fmod keeps the difference positive when the yaw wraps past 0; a turn from
    // 340 to 15 gives -325 + 360 = 35.
    EXPECT_NEAR(std::fmod(Player()->transform()->eulerAngles().y - yaw + 360, 360.0f), 35, 0.01f) << "50 px x 7 x 0.1, as a finger";
    // 20 px x 7 x 0.1 = 14 degrees off the starting 90.
    EXPECT_NEAR(Controller().angle, 76, 0.01f) << "moved up: the view tilts up from straight down";
    EXPECT_EQ(world().GetBlock(96, 41, 100), 0) << "a drag is no click";
}

// Key 4 selects index 3 and key 9 index 8, the last slot. Scrolling down from 8 wraps to 0 and
// scrolling up from 0 wraps back to 8.
TEST_F(CreativeControlsTest, NumberKeysAndTheWheelChooseTheSlot) {
    StartPlaying();
    Tap(KeyCode::Alpha4);
    EXPECT_EQ(IO().currentSlot, 3);
    Tap(KeyCode::Alpha9);
    EXPECT_EQ(IO().currentSlot, 8);
    input->Scroll({0, -1});  // towards the player: the next slot, round to the first
    Frames(1);
    EXPECT_EQ(IO().currentSlot, 0);
    input->Scroll({0, 1});
    Frames(1);
    EXPECT_EQ(IO().currentSlot, 8);
    input->Scroll({0, 1});
    Frames(1);
    EXPECT_EQ(IO().currentSlot, 7);
    // Frames without new scrolling, to catch a wheel value that is read again after its own frame.
    Frames(2);
    EXPECT_EQ(IO().currentSlot, 7) << "the wheel moves one slot per step, not per frame";
}

TEST_F(CreativeControlsTest, EscapeAndEClosesTheInventoryBeforeTheMenuOpens) {
    StartPlaying();
    PauseMenu& menu = *PauseMenu::pauseMenu;
    Tap(KeyCode::E);
    ASSERT_TRUE(IO().InventoryShown());
    Tap(KeyCode::E);
    EXPECT_FALSE(IO().InventoryShown()) << "E closes what it opened";
    // Opened once more so that Escape has the inventory to close first and needs a second press to
    // reach the menu.
    Tap(KeyCode::E);
    Tap(KeyCode::Escape);
    EXPECT_FALSE(IO().InventoryShown());
    EXPECT_FALSE(menu.paused) << "the first Escape only closes the inventory";
    Tap(KeyCode::Escape);
    EXPECT_TRUE(menu.paused);
    // Sent while paused: the key must be ignored, and the Escape after it must find only the menu
    // to close.
    Tap(KeyCode::E);
    EXPECT_FALSE(IO().InventoryShown()) << "no inventory over the menu";
    Tap(KeyCode::Escape);
    EXPECT_FALSE(menu.paused);
}

TEST_F(CreativeControlsTest, AOneFrameTapOfSpaceJumps) {
    StartPlaying();
    StandOnFlatFloor();
    float ground = Position().y;
    // Short frames right after a physics step, so that the frame of the tap has no step of its own.
    double stepped = engine::Time::fixedTime;
    while (engine::Time::fixedTime == stepped) runtime->Frame(0.004f);
    input->PressKey(KeyCode::Space);
    stepped = engine::Time::fixedTime;
    runtime->Frame(0.004f);
    // Confirms the premise: the key goes down and up between two physics steps. The jump therefore
    // has to be remembered by the frame that saw the press, since the next step finds the key
    // released.
    ASSERT_EQ(engine::Time::fixedTime, stepped) << "no physics step saw the key held";
    input->ReleaseKey(KeyCode::Space);
    float highest = ground;
    // The peak is recorded frame by frame because the player may be on the ground again when the
    // loop ends.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        highest = std::max(highest, Position().y);
    }
    EXPECT_GT(highest - ground, 1.0f);
}

TEST_F(CreativeControlsTest, FlyingRisesWithSpaceLowersWithShiftOrTheHeldButtonAndElseHovers) {
    StartPlaying();
    StandOnFlatFloor();
    TapOn("Fly");
    ASSERT_TRUE(InputJump::isFly);
    float y = Position().y;
    Hold(KeyCode::Space, 30);
    // 30 frames are one second at 8 units a second. The later 15-frame holds are half a second,
    // hence 4 units.
    EXPECT_NEAR(Position().y - y, 8, 0.6f) << "8 units a second up";
    y = Position().y;
    Frames(30);
    EXPECT_NEAR(Position().y, y, 0.01f) << "hovering";
    Hold(KeyCode::LeftShift, 15);
    EXPECT_NEAR(y - Position().y, 4, 0.6f) << "8 units a second down";
    y = Position().y;
    // On a phone: the fly button held lowers, and letting go of it keeps flying.
    glm::vec2 fly = ScreenCentre("Fly");
    input->TouchDown(9, fly);
    Frames(15);
    input->TouchUp(9);
    Frames(1);
    EXPECT_NEAR(y - Position().y, 4, 0.8f);
    // The touch began and ended on the toggle like a tap, but its length makes it a hold, so it
    // must not switch flying off. The toggle's lit state is checked too, as it could drift from
    // isFly.
    EXPECT_TRUE(InputJump::isFly);
    EXPECT_TRUE(GameObject::Find("Fly")->GetComponent<engine::ui::Toggle>()->isOn());
    TapOn("Fly");
    EXPECT_FALSE(InputJump::isFly) << "a tap switches flying off";
}

TEST_F(CreativeControlsTest, AFallCountsFromWhereFlyingEnded) {
    StartPlaying();
    StandOnFlatFloor();
    TapOn("Fly");
    Hold(KeyCode::Space, 60);  // 16 units up
    TapOn("Fly");
    bool big = false;
    // The sound's object exists only while it plays, so it is looked for after each frame and the
    // loop stops at the first sight of it.
    for (int i = 0; i < 60 && !big; ++i) {
        Frames(1);
        big = Sounding("fallbig");
    }
    EXPECT_TRUE(big) << "a 16-unit fall from where flying ended";
    EXPECT_TRUE(Controller().m_Grounded);

    // Flying down to the ground is no fall.
    TapOn("Fly");
    // 45 frames climb 12 units, and the 60 frames of Shift would cover 16, so the descent is sure
    // to reach the floor before flying is switched off.
    Hold(KeyCode::Space, 45);
    Frames(40);  // the big fall's sound is over
    Hold(KeyCode::LeftShift, 60);
    TapOn("Fly");
    Frames(10);
    EXPECT_FALSE(Sounding("fallbig") || Sounding("fallsmall"));
}

TEST_F(CreativeControlsTest, TheWorldsSidesHoldThePlayerIn) {
    StartPlaying();
    struct Case {
        glm::ivec3 floor;
        float yaw;
        glm::vec2 limit;  // the x and z the walk ends at; NaN where it does not matter
    };
    // r is the capsule's radius and w the world's width in blocks. Along x the world runs from 0
    // to 256, so the body stops at 0.3 and 255.7. Along z it runs from -1 to 255, which gives -0.7
    // and 254.7.
    const float r = 0.3f, w = 256, nan = std::nanf("");
    const Case cases[] = {
        {{12, 40, 100}, -90, {r, nan}},
        {{243, 40, 100}, 90, {w - r, nan}},
        {{100, 40, 12}, 180, {nan, r - 1}},
        {{100, 40, 243}, 0, {nan, w - 1 - r}},
    };
    for (const Case& c : cases) {
        // The start is about 12.5 units from the edge, so the 18-unit walk is certain to run into
        // it.
        StandOnFlatFloor(c.floor);
        Player()->transform()->setRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        Hold(KeyCode::W, 90);  // 3 s: 18 units, beyond the edge
        Frames(10);
        glm::vec3 p = Position();
        if (!std::isnan(c.limit.x)) {
            EXPECT_NEAR(p.x, c.limit.x, 0.02f) << c.floor.x;
        }
        if (!std::isnan(c.limit.y)) {
            EXPECT_NEAR(p.z, c.limit.y, 0.02f) << c.floor.z;
        }
        EXPECT_TRUE(Controller().m_Grounded) << "still on the floor by the edge " << c.floor.x << " " << c.floor.z;
        // The block's top is 1 above its index and the body's position 0.9 above its feet, with
        // 0.01 to spare: 40 + 1.91 = 41.91.
        EXPECT_NEAR(p.y, c.floor.y + 1.91f, 0.05f);
    }
}

TEST_F(CreativeControlsTest, FallingBelowTheWorldAndRespawningLandOnTheSpawnColumn) {
    StartPlaying();
    const int column = world().worldBlockWidth() / 2;
    // Taken before the player is moved, as the height at which both returns must end.
    const int ground = world().world->TopSolidY(column, column);
    auto standsOnSpawnColumn = [&] {
        glm::vec3 p = Position();
        EXPECT_TRUE(Controller().m_Grounded);
        EXPECT_NEAR(p.x, column + 0.5f, 0.05f);
        // Minus a half along z but plus a half along x, since a cell extends from its index
        // towards lower z.
        EXPECT_NEAR(p.z, column - 0.5f, 0.05f);
        EXPECT_NEAR(p.y - 0.9f, ground + 1.0f, 0.5f) << "on top of the column";
    };
    engine::LogCapture log;
    // Half a unit below zero is enough to count as fallen out; the player is brought back without
    // having to fall further.
    Player()->transform()->setPosition({20.5f, -0.5f, 30.5f});
    Frames(30);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "玩家掉出地图，重置位置！"));
    standsOnSpawnColumn();

    // The second way back: a direct call from high above another spot, which must end on the same
    // column.
    Player()->transform()->setPosition({60, 70, 60});
    Controller().RespawnPlayer();
    Frames(30);
    standsOnSpawnColumn();
}

TEST_F(CreativeControlsTest, TheJoystickAndTheJumpButtonWorkAtEveryCanvasScale) {
    const glm::ivec2 screens[] = {{1280, 720}, {2340, 1080}};
    for (glm::ivec2 screen : screens) {
        // The screen size and platform are set before the game starts in each pass, so that the
        // layout is made for them.
        engine::Screen::width = screen.x;
        engine::Screen::height = screen.y;
        engine::Application::setPlatform(engine::RuntimePlatform::Android);
        StartPlaying();
        StandOnFlatFloor();
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));

        GameObject* ring = GameObject::Find("Fixed Joystick");
        ASSERT_NE(ring, nullptr);
        auto corners = ring->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        // Corners run from bottom left through top left and top right to bottom right, so 3 minus
        // 0 is the ring's width.
        const float radius = (corners[3].x - corners[0].x) * 0.5f;
        const glm::vec2 centre = ScreenCentre(ring);
        auto* joystick = ring->GetComponent<Joystick>();
        input->TouchDown(3, centre);
        Frames(1);
        // Half a radius gives 0.5 on the axis with the knob at half a radius. Three radii are
        // clamped to 1, with the knob on the ring while the finger is far outside.
        for (float reach : {0.5f, 3.0f}) {
            input->TouchMove(3, centre + glm::vec2(reach * radius, 0));
            Frames(1);
            EXPECT_NEAR(joystick->Horizontal(), std::min(reach, 1.0f), 0.01f);
            EXPECT_NEAR(glm::distance(ScreenCentre("Knob"), centre), std::min(reach, 1.0f) * radius, 1.0f)
                << "the knob follows the finger and stops at the ring";
        }
        input->TouchUp(3);
        Frames(2);

        // A thumb resting on the jump button, wobbling a little, keeps jumping.
        const glm::vec2 jump = ScreenCentre("Jump");
        float ground = Position().y;
        input->TouchDown(8, jump);
        Frames(1);
        float highest = ground;
        for (int i = 0; i < 40; ++i) {
            // Alternates 12 px to either side and 8 px up, so the touch moves on every frame
            // without leaving the button.
            input->TouchMove(8, jump + glm::vec2(i % 2 ? 12 : -12, 8));
            Frames(1);
            highest = std::max(highest, Position().y);
        }
        EXPECT_TRUE(InputJump::IsPressed()) << "still held after 40 frames";
        EXPECT_GT(highest - ground, 1.0f);
        // The finger is still down, but so far from the button that the press has to end without a
        // release.
        input->TouchMove(8, jump - glm::vec2(400, 0));
        Frames(1);
        EXPECT_FALSE(InputJump::IsPressed()) << "the thumb slid far off";
        // Lifts the finger so that the next screen size starts with no touch left over.
        input->TouchUp(8);
        Frames(1);
    }
}

TEST_F(CreativeControlsTest, TogglesStayRoundAndTheOpenMenuDimsItsButton) {
    StartPlaying();
    for (const char* name : {"Fly", "Run"}) {
        GameObject* toggle = GameObject::Find(name);
        auto* back = toggle->GetComponent<engine::ui::Image>();
        auto* on = toggle->transform()->Find("On")->gameObject()->GetComponent<engine::ui::Image>();
        EXPECT_EQ(on->sprite->name, back->sprite->name) << name << ": the lit picture is the round one";
    }
    TapOn("MenuButton");
    ASSERT_TRUE(PauseMenu::pauseMenu->paused);
    auto order = engine::ui::Canvas::GraphicsInDrawOrder();
    // Gives an image's place in the draw order. Later ones are painted over earlier ones, so a
    // smaller number means lying underneath.
    auto at = [&](const std::string& name) {
        GameObject* obj = GameObject::Find(name);
        return std::find(order.begin(), order.end(), obj->GetComponent<engine::ui::Image>()) - order.begin();
    };
    EXPECT_LT(at("MenuButton"), at("PauseMenu")) << "drawn under the shade";
}

TEST_F(CreativeControlsTest, TheViewersFieldOfViewLabelClearsItsSlider) {
    Load("viewer");
    Frames(2);
    GameObject* label = nullptr;
    // Matched by how the text begins, so whatever follows the word does not matter.
    for (auto* t : engine::FindObjectsOfType<engine::ui::Text>())
        if (t->text.rfind("视野", 0) == 0) label = t->gameObject();
    ASSERT_NE(label, nullptr);
    // Corner 0 is the bottom left and corner 1 the top left, with y growing upwards, so the
    // label's lower edge has to be at least 2 above the knob's upper edge.
    float bottom = label->GetComponent<engine::ui::RectTransform>()->GetWorldCorners()[0].y;
    for (auto* slider : engine::FindObjectsOfType<engine::ui::RectTransform>()) {
        if (slider->gameObject()->transform()->parent() == nullptr) continue;
        auto* image = slider->GetComponent<engine::ui::Image>();
        // The slider's knob is recognised by its picture, so a change of that sprite's name has to
        // be followed here.
        if (!image || !image->sprite || image->sprite->name.find("joystick_knob") == std::string::npos) continue;
        EXPECT_GE(bottom, slider->GetWorldCorners()[1].y + 2) << "a gap above the knob";
    }
}

}  // namespace
}  // namespace scenetest
