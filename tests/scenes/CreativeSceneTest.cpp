// Play tests of the creative game: start-up, walking, looking, flying, editing blocks, saving.

#include <functional>

#include "CreativeGame.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/PlayerController.h"
#include "items/BlockPalette.h"
#include "player/InputJump.h"
#include "player/PlayerIO.h"
#include "ui/PauseMenu.h"
#include "ui/SaveFailedNotice.h"
#include "world/Chunk.h"

namespace scenetest {
namespace {

using engine::GameObject;

using CreativeSceneTest = CreativeGame;

TEST_F(CreativeSceneTest, ANewWorldStartsBehindItsCaptionsAndPutsThePlayerOnTheGround) {
    Load("main 1");
    ASSERT_TRUE(World::currentWorld);
    std::vector<std::string> captions;
    auto* controller = Player()->GetComponent<PlayerController>();
    EXPECT_FALSE(controller->enabled()) << "no walking before the world is ready";
    for (int i = 0; i < 15 * 30 && !world().worldInitialized; ++i) {
        Frames(1);
        std::string c = world().loadingWorldInfo->text;
        if (!c.empty() && (captions.empty() || captions.back() != c)) captions.push_back(c);
    }
    ASSERT_TRUE(world().worldInitialized);
    EXPECT_EQ(captions, (std::vector<std::string>{"方块世界", "正在生成世界", "生成区域", "挖掘", "生成植被", "生成地形"}));
    EXPECT_EQ(world().loadingWorldInfoShadow->text, "生成地形");
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(world().loadingScreen->activeSelf());
    Frames(30);
    EXPECT_TRUE(controller->m_Grounded) << "standing on the terrain at " << Player()->transform()->position().y;
    glm::vec3 p = Player()->transform()->position();
    int ground = -1;  // the highest column under the capsule's footprint
    for (float dx : {-0.3f, 0.3f})
        for (float dz : {-0.3f, 0.3f})
            ground = std::max(ground, world().world->TopSolidY(static_cast<int>(std::floor(p.x + dx)),
                                                               static_cast<int>(std::floor(p.z + dz)) + 1));
    EXPECT_NEAR(p.y - 0.9f, static_cast<float>(ground + 1), 0.05f) << "the capsule's feet rest on the top block";
}


TEST_F(CreativeSceneTest, WalksWithTheKeyboardAndTheJoystick) {
    StartPlaying();
    StandOnFlatFloor();
    glm::vec3 start = Position();
    Hold(engine::KeyCode::W, 15);  // half a second
    glm::vec3 walked = Position() - start;
    EXPECT_GT(walked.z, 1.0f) << "forward is +z for an unturned body";
    EXPECT_LT(walked.z, 3.1f) << "no faster than 6 units a second";
    EXPECT_NEAR(walked.x, 0, 0.05f);

    // The joystick's ring is centred at (170, 170) with a radius of 110.
    start = Position();
    input->TouchDown(3, {170, 170});
    Frames(1);
    input->TouchMove(3, {500, 170});
    Frames(15);
    EXPECT_GT(Position().x - start.x, 1.0f) << "dragged right walks right";
    input->TouchUp(3);
    Frames(2);
    glm::vec3 stopped = Position();
    Frames(5);
    EXPECT_NEAR(glm::distance(Position(), stopped), 0, 0.01f) << "releasing the joystick stops the walk";
}

TEST_F(CreativeSceneTest, JumpsAndStepsUpOntoABlockByItself) {
    StartPlaying();
    StandOnFlatFloor();
    float ground = Position().y;
    input->PressKey(engine::KeyCode::Space);
    float highest = ground;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        highest = std::max(highest, Position().y);
    }
    input->ReleaseKey(engine::KeyCode::Space);
    Frames(30);
    EXPECT_GT(highest - ground, 1.2f) << "a jump of 8 units a second against a gravity of 20 rises 1.6";
    EXPECT_NEAR(Position().y, ground, 0.05f) << "and lands again";

    // A terrace one block high, two cells ahead: walking into it climbs it without a key.
    for (int x = 98; x <= 102; ++x)
        for (int z = 102; z <= 110; ++z) world().PlaceBlock(x, 41, z, 3);
    RefreshChunk({6, 2, 6});
    input->PressKey(engine::KeyCode::W);
    Frames(45);
    input->ReleaseKey(engine::KeyCode::W);
    Frames(30);
    EXPECT_NEAR(Position().y, ground + 1, 0.05f) << "standing on the step";
}

TEST_F(CreativeSceneTest, AHeldTouchOnTheRightHalfTurnsTheView) {
    StartPlaying();
    StandOnFlatFloor();
    float yaw = Player()->transform()->eulerAngles().y;
    input->TouchDown(4, {300, 300});  // left half: never turns
    Frames(1);
    input->TouchMove(4, {400, 300});
    Frames(1);
    input->TouchUp(4);
    Frames(1);
    EXPECT_NEAR(Player()->transform()->eulerAngles().y, yaw, 0.01f);

    input->TouchDown(5, {900, 300});
    Frames(1);
    input->TouchMove(5, {950, 280});
    Frames(1);
    input->TouchUp(5);
    Frames(1);
    EXPECT_NEAR(Player()->transform()->eulerAngles().y, yaw + 35, 0.01f) << "50 px x 7 x 0.1";
    EXPECT_NEAR(Controller().angle, 14, 0.01f) << "a drag down tilts the camera up";
}

TEST_F(CreativeSceneTest, RemovingAndPlacingRebuildTheChunksWhoseMeshesChange) {
    StartPlaying();
    // A column on the lower x face of chunk (6, 2, 6): x = 96, top block at y = 40.
    StandOnFlatFloor({96, 40, 100});
    auto meshOf = [&](glm::ivec3 c) {
        Chunk* chunk = world().chunks(c.x, c.y, c.z).get();
        return chunk ? chunk->mesh.get() : nullptr;
    };
    // A pocket of air in each chunk of the column below makes them visible, so all are spawned.
    for (int y : {4, 20}) world().TrySetBlock(100, y, 100, 0);
    for (int j : {0, 1}) RefreshChunk({6, j, 6});
    // The -x neighbour was never spawned.
    if (Chunk* n = world().chunks(5, 2, 6).get()) {
        engine::Destroy(n->gameObject());
        world().chunks(5, 2, 6) = nullptr;
        Frames(1);
    }
    HoverLooking({96.5f, 44, 99.5f}, 90);
    // The hit chunk, the column below it, and the +z neighbour whose mesh stays.
    const std::vector<glm::ivec3> watched = {{6, 2, 6}, {6, 1, 6}, {6, 0, 6}, {6, 2, 7}};
    std::vector<engine::Mesh*> before;
    for (auto c : watched) {
        before.push_back(meshOf(c));
        ASSERT_NE(before.back(), nullptr) << "chunk " << c.y << " " << c.z << " is spawned";
    }
    ASSERT_FALSE(world().ChunkExistsAt(5, 2, 6));

    IO().PlaceBlock(0, 640, 360);
    EXPECT_EQ(world().GetBlock(96, 40, 100), 0) << "the top block under the centre is gone";
    EXPECT_TRUE(world().ChunkExistsAt(5, 2, 6)) << "the never-spawned -x neighbour was loaded";
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(meshOf(watched[i]), before[i]) << "rebuilt: chunk " << watched[i].y;
    EXPECT_EQ(meshOf(watched[3]), before[3]) << "a neighbour across no border is left alone";

    IO().currentSlot = 3;  // block 15
    IO().PlaceBlock(2, 640, 360);
    EXPECT_EQ(world().GetBlock(96, 40, 100), 15) << "placed in the front cell of the face below";
}

TEST_F(CreativeSceneTest, AHeldTouchMinesTheBlockUnderItAndTheButtonsBreakAndPlaceAtTheCrosshair) {
    StartPlaying();
    StandOnFlatFloor({96, 40, 100});
    HoverLooking({96.5f, 44, 99.5f}, 90);
    const uint8_t below = world().GetBlock(96, 39, 100);
    ASSERT_NE(below, 0);
    input->TouchDown(6, {640, 360});  // the centre, inside the play band
    Frames(6);                        // 0.2 s: not yet
    EXPECT_EQ(world().GetBlock(96, 40, 100), 3);
    Frames(6);                        // past the creative mining time of 0.3 s
    EXPECT_EQ(world().GetBlock(96, 40, 100), 0) << "mined by holding still";
    Frames(30);
    EXPECT_EQ(world().GetBlock(96, 39, 100), below) << "one press breaks one block";
    input->TouchUp(6);
    Frames(1);

    // Both buttons, tapped where they show, aim at the crosshair.
    TapOn("Place");
    EXPECT_EQ(world().GetBlock(96, 40, 100), IO().hotbarBlocks[0]) << "放 places the selected slot's block";
    TapOn("Break");
    EXPECT_EQ(world().GetBlock(96, 40, 100), 0) << "挖 breaks the block under the crosshair";
    // A block from the inventory is the next one in hand.
    TapOn("More");
    ASSERT_TRUE(IO().inventory->activeSelf()) << "test mode grants the video at once";
    TapOn("Block21");
    EXPECT_FALSE(IO().inventory->activeSelf());
    TapOn("Place");
    EXPECT_EQ(world().GetBlock(96, 40, 100), 21) << "placed in the hole, in front of the face below";
}

TEST_F(CreativeSceneTest, TheWorldIsSavedAtQuitAndLoadedBackIdentical) {
    StartPlaying();
    world().PlaceBlock(100, 41, 100, 21);
    IO().hotbarBlocks = {1, 2, 3, 5, 6, 7, 13, 14, 21};
    IO().currentSlot = 4;
    PauseMenu::pauseMenu->invertMouse = true;
    PauseMenu::pauseMenu->ToggleMusic();  // music off, as the options button does
    std::vector<uint8_t> grid(world().world->data(), world().world->data() + world().world->size());
    Restart();
    Load("main 1");
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_TRUE(world().worldIsFromSaveFile);
    std::vector<uint8_t> loaded(world().world->data(), world().world->data() + world().world->size());
    EXPECT_TRUE(loaded == grid) << "every cell back as it was";
    EXPECT_EQ(IO().hotbarBlocks, (std::array<uint8_t, 9>{1, 2, 3, 5, 6, 7, 13, 14, 21}));
    EXPECT_EQ(IO().currentSlot, 4);
    EXPECT_TRUE(PauseMenu::pauseMenu->invertMouse);
    EXPECT_FALSE(PauseMenu::pauseMenu->music);
    EXPECT_NE(engine::Settings::GetString("ChuangZao").find("\"hotbar\":\"AQIDBQYHDQ4V\""), std::string::npos);
}

TEST_F(CreativeSceneTest, QuittingWhileTheWorldIsStillBeingMadeSavesNothing) {
    Load("main 1");
    Frames(75);  // 2.5 s: the terrain pass has run, the vegetation pass has not
    ASSERT_FALSE(world().worldInitialized);
    Restart();
    EXPECT_FALSE(engine::Settings::HasKey("ChuangZao")) << "a half-made world would come back without plants";
}

TEST_F(CreativeSceneTest, SwitchingTheGraphicsModeRecreatesEveryChunk) {
    StartPlaying();
    const GraphicsMode order[] = {GraphicsMode::Insane, GraphicsMode::Fast, GraphicsMode::Fancy};
    for (GraphicsMode expected : order) {
        Frames(60);  // let streaming settle
        std::vector<engine::Ref<Chunk>> before;
        for (auto* c : engine::FindObjectsOfType<Chunk>()) before.emplace_back(c);
        world().ChangeGraphicsMode();
        Frames(300);  // the switch spreads over frames: one in twenty chunks waits a frame
        EXPECT_EQ(world().gMode, expected);
        EXPECT_GE(engine::FindObjectsOfType<Chunk>().size(), before.size());
        size_t survivors = std::count_if(before.begin(), before.end(), [](const auto& c) { return bool(c); });
        EXPECT_EQ(survivors, 0u) << "every chunk of the old mode was destroyed and made again";
    }
}

TEST_F(CreativeSceneTest, AnUnreadableWorldRecordIsKeptAndANewWorldStarts) {
    engine::Settings::SetInt("GameMode", 1);
    struct Case {
        const char* name;
        std::function<void()> store;
        std::string kept;
    };
    const std::string text = R"({"map":[[[1,2]]],"gMode":1})";
    const Case cases[] = {
        {"not JSON", [] { engine::Settings::SetString("ChuangZao", "not json at all"); }, "not json at all"},
        {"a map that does not fit", [&] { engine::Settings::SetString("ChuangZao", text); }, text},
        {"a second map", [] { engine::Settings::SetString("ChuangZao", R"({"map":[[[1]]],"map":[]})"); },
         R"({"map":[[[1]]],"map":[]})"},
        {"stored as an int", [] { engine::Settings::SetInt("ChuangZao", 5); }, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        engine::Settings::DeleteKey("ChuangZao.bad");
        engine::LogCapture log;
        Load("main 1");
        ASSERT_TRUE(RunUntilInitialized());
        EXPECT_FALSE(world().worldIsFromSaveFile);
        EXPECT_GT(log.Count(engine::LogLevel::Error), 0);
        EXPECT_EQ(engine::Settings::GetString("ChuangZao.bad"), c.kept) << "the unreadable record is kept";
        Restart();
        EXPECT_EQ(engine::Settings::GetString("ChuangZao.bad"), c.kept) << "and survives the next save";
    }
}

// The player learns on screen when the world could not be saved, and why; a store that cannot
// save at all this run says so as soon as the game starts.
TEST_F(CreativeSceneTest, AFailedSaveShowsTheNoticeWithTheReason) {
    StartPlaying();
    ASSERT_TRUE(SaveFailedNotice::instance);
    auto panel = SaveFailedNotice::instance->panel;
    EXPECT_FALSE(panel->activeSelf());

    // The data folder's settings file stands where a folder is asked for: nothing can be saved.
    ASSERT_FALSE(engine::Settings::Open(dataDir / "settings.db" / "elsewhere"));
    world().SaveWorld();
    ASSERT_TRUE(panel->activeSelf());
    const std::string shown = SaveFailedNotice::instance->noticeText->text;
    EXPECT_TRUE(shown.starts_with("存档失败：")) << shown;
    EXPECT_NE(shown.find("cannot be opened"), std::string::npos) << shown;
    Frames(9 * 30);
    EXPECT_FALSE(panel->activeSelf()) << "the notice goes after a few seconds";

    // A common cause is named in the player's language.
    SaveFailedNotice::Show({engine::Settings::Problem::DiskFull, "the disk is full"});
    EXPECT_EQ(SaveFailedNotice::instance->noticeText->text, "存档失败：存储空间已满");

    Restart();
    Load("main 1");
    Frames(2);
    ASSERT_TRUE(SaveFailedNotice::instance);
    EXPECT_TRUE(SaveFailedNotice::instance->panel->activeSelf());
    EXPECT_TRUE(SaveFailedNotice::instance->noticeText->text.starts_with("存档失败："));
}

// A save that fails on the way back to the title is still shown there; the notice carried
// along goes once the next game's own notice has taken over and it has been hidden.
TEST_F(CreativeSceneTest, ANoticeOfAFailedSaveOnTheWayToTheTitleIsShownThere) {
    StartPlaying();
    ASSERT_FALSE(engine::Settings::Open(dataDir / "settings.db" / "elsewhere"));
    PauseMenu::pauseMenu->QuitToTitle();
    Frames(30);
    ASSERT_EQ(runtime->activeSceneName(), "title");
    auto notices = engine::FindObjectsOfType<SaveFailedNotice>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0]->panel->activeSelf());
    EXPECT_TRUE(notices[0]->noticeText->text.starts_with("存档失败：")) << notices[0]->noticeText->text;

    Load("main 1");
    Frames(9 * 30);
    EXPECT_EQ(engine::FindObjectsOfType<SaveFailedNotice>().size(), 1u) << "only the game's own notice is left";
}

}  // namespace
}  // namespace scenetest
