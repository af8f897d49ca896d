// Scene loads at the end of the frame, objects kept across loads, templates.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/platform/Debug.h"

using namespace engine;

namespace {

// Registers scenes as builder functions and loads them either at once with LoadSceneNow or through
// LoadScene, which waits for the end of the frame. Loader asks for a load from its own Update, and
// Wired records in Awake what its builder assigned, so the tests can check the order of building,
// waking and removal. Templates get the same check for their placement.
struct Loader : Component {
    std::string target;
    bool stillHereAfterLoadCall = false;
    void Update() override {
        // An empty target means nothing is asked for. It is cleared after the request so that one
        // setting makes one load.
        if (target.empty()) return;
        Runtime::current().LoadScene(target);
        stillHereAfterLoadCall = GameObject::Find("from title") != nullptr;
        target.clear();
    }
};

struct Wired : Component {
    Ref<GameObject> other;
    std::string otherNameInAwake;
    // The reference tests false when it was not set, which gives "none" instead of a null access.
    void Awake() override { otherNameInAwake = other ? other->name : "none"; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.RegisterScene("title", [] { GameObject::Create("from title")->AddComponent<Loader>(); });
        rt.RegisterScene("main", [] {
            auto* a = GameObject::Create("from main");
            auto* b = GameObject::Create("wired");
            b->AddComponent<Wired>()->other = a;  // wired after AddComponent, before Awake
        });
    }
    Runtime rt;
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrame) {
    rt.LoadSceneNow("title");
    auto* loader = GameObject::Find("from title")->GetComponent<Loader>();
    loader->target = "main";
    // Taken before the frame, because the raw pointer must not be used once the load has removed
    // the object. The Ref turns false instead.
    Ref<Loader> ref(loader);
    rt.Frame(0.01f);
    EXPECT_FALSE(ref) << "objects of the old scene are gone";
    EXPECT_EQ(rt.activeSceneName(), "main");
    EXPECT_NE(GameObject::Find("from main"), nullptr);
    EXPECT_EQ(GameObject::Find("wired")->GetComponent<Wired>()->otherNameInAwake, "from main")
        << "a builder's wiring is in place when Awake runs";
}

TEST_F(SceneTest, KeptObjectsSurviveLoads) {
    rt.LoadSceneNow("title");
    auto* keeper = GameObject::Create("keeper");
    auto* child = GameObject::Create("keeper child");
    child->transform()->SetParent(keeper->transform());
    // Only the parent is marked; the child is kept because it hangs below it. Comparing pointers
    // afterwards shows they are the same objects, not rebuilt ones.
    DontDestroyOnLoad(keeper);
    rt.LoadSceneNow("main");
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_EQ(GameObject::Find("keeper child"), child);
    EXPECT_EQ(GameObject::Find("from title"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    LogCapture log;
    rt.LoadSceneNow("title");
    rt.LoadScene("nowhere");
    rt.Frame(0.01f);
    EXPECT_EQ(rt.activeSceneName(), "title");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nowhere"));
}

TEST_F(SceneTest, TemplatesAreFactoriesPlacedBeforeAwake) {
    struct Where : Component {
        glm::vec3 atAwake{0};
        void Awake() override { atAwake = transform()->position(); }
    };
    Template t{[] {
        auto* o = GameObject::Create("clone");
        o->AddComponent<Where>();
        return o;
    }};
    auto* parent = GameObject::Create("parent");
    parent->transform()->setPosition({10, 0, 0});
    // The position is in world space even with a parent: at parent x = 10, world x = 1 becomes
    // local x = -9.
    auto* a = Instantiate(t, {1, 2, 3}, glm::quat(1, 0, 0, 0), parent->transform());
    auto* b = Instantiate(t);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetComponent<Where>()->atAwake, glm::vec3(1, 2, 3));
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(-9, 2, 3));
    // A template without a factory gives null.
    EXPECT_EQ(Instantiate(Template{}), nullptr);
}

}  // namespace
