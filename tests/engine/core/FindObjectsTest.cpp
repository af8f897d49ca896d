// FindObjectsOfType keeps its answer between scene changes: every change that could move the
// answer must be seen, whether made between frames or in the middle of one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// The id names a marker in the expected lists, so a failure prints names instead of pointers.
struct Marker : Component {
    std::string id;
};
// Found as a Marker as well as under its own type, which lets a test tell the two answers apart.
struct OtherMarker : Marker {};

using Names = std::vector<std::string>;

// Keeps the order in which the markers were found, so the tests check the order as well as the
// contents.
Names Ids(const std::vector<Marker*>& found) {
    std::vector<std::string> ids;
    for (Marker* m : found) ids.push_back(m->id);
    return ids;
}

Marker* Mark(GameObject* obj, const std::string& id) {
    return obj->AddComponent<Marker>([&](Marker& m) { m.id = id; });
}

// a, b, and c under b; each has a marker named after it.
class FindObjectsTest : public ::testing::Test {
public:
    // The table test below also calls this by hand before every case, so it must be able to run
    // repeatedly on the same runtime, registering the scene again and replacing the three
    // pointers.
    void SetUp() override {
        rt.RegisterScene("other", [] { Mark(GameObject::Create("d"), "d"); });
        a = GameObject::Create("a");
        b = GameObject::Create("b");
        c = GameObject::Create("c");
        c->transform()->SetParent(b->transform());
        Mark(a, "a");
        Mark(b, "b");
        Mark(c, "c");
    }
    // Leaves out markers on inactive objects, while All below includes them. The two answers
    // differ as soon as something is switched off.
    Names Active() { return Ids(FindObjectsOfType<Marker>()); }
    Names All() { return Ids(FindObjectsOfType<Marker>(true)); }

    // These members are public because the table's lambdas reach them through a plain
    // FindObjectsTest&, which protected access would refuse from the class TEST_F derives.
    Runtime rt;
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(FindObjectsTest, AnswerFollowsEveryChangeToTheScene) {
    // One change to the scene with the ids expected right after it, for active objects only and
    // for all of them.
    struct Case {
        const char* change;
        std::function<void(FindObjectsTest&)> apply;
        Names active, all;
    };
    const std::vector<Case> cases = {
        {"nothing", [](FindObjectsTest&) {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a component added", [](FindObjectsTest& t) { Mark(t.a, "a2"); }, {"a", "a2", "b", "c"}, {"a", "a2", "b", "c"}},
        {"an object added", [](FindObjectsTest& t) { Mark(GameObject::Create("e"), "e"); }, {"a", "b", "c", "e"}, {"a", "b", "c", "e"}},
        {"a component destroyed", [](FindObjectsTest& t) { Destroy(t.a->GetComponent<Marker>()); }, {"b", "c"}, {"b", "c"}},
        {"an object destroyed", [](FindObjectsTest& t) { Destroy(t.a); }, {"b", "c"}, {"b", "c"}},
        {"a parent destroyed, its child at the frame's end",
         [](FindObjectsTest& t) {
             // Destroying b hides only b at once. Its child c goes when the frame ends, so the
             // frame is needed before the answer is down to a.
             Destroy(t.b);
             t.rt.Frame(0.01f);
         },
         {"a"}, {"a"}},
        {"a destruction that is not due yet", [](FindObjectsTest& t) { Destroy(t.a, 5); }, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a delayed destruction once due",
         [](FindObjectsTest& t) {
             // The delay is shorter than the 0.1 s frame, so the destruction falls due within it.
             Destroy(t.a, 0.05f);
             t.rt.Frame(0.1f);
         },
         {"b", "c"}, {"b", "c"}},
        {"a parent deactivated", [](FindObjectsTest& t) { t.b->SetActive(false); }, {"a"}, {"a", "b", "c"}},
        {"a child deactivated", [](FindObjectsTest& t) { t.c->SetActive(false); }, {"a", "b"}, {"a", "b", "c"}},
        {"deactivated and active again",
         [](FindObjectsTest& t) {
             t.b->SetActive(false);
             // This search, its result unused, renews the kept answer while b is off. Without it,
             // off and on would cancel out, and an answer kept from before both would pass the
             // check.
             FindObjectsOfType<Marker>();
             t.b->SetActive(true);
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"moved under an inactive parent",
         [](FindObjectsTest& t) {
             t.b->SetActive(false);
             FindObjectsOfType<Marker>();
             // a now hangs below c, which is below the inactive b, so nothing is active. The full
             // answer stays a, b, c: it does not follow the new parentage.
             t.a->transform()->SetParent(t.c->transform());
         },
         {}, {"a", "b", "c"}},
        {"moved out from under an inactive parent",
         [](FindObjectsTest& t) {
             t.b->SetActive(false);
             FindObjectsOfType<Marker>();
             t.c->transform()->SetParent(nullptr);
         },
         {"a", "c"}, {"a", "b", "c"}},
        {"another scene loaded", [](FindObjectsTest& t) { t.rt.LoadSceneNow("other"); }, {"d"}, {"d"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // Clears what the last case left behind, so that every case starts from the same three
        // objects.
        rt.DestroyAllNow();
        SetUp();
        // These two searches come before the change on purpose: they give the runtime an answer
        // that the change must then make stale.
        EXPECT_EQ(Active(), (Names{"a", "b", "c"}));  // the answer is kept from here
        EXPECT_EQ(All(), (Names{"a", "b", "c"}));
        test.apply(*this);
        EXPECT_EQ(Active(), test.active);
        EXPECT_EQ(All(), test.all);
        Marker* first = FindObjectOfType<Marker>();
        // The single search must agree with the front of the list, and give null when the list is
        // empty.
        EXPECT_EQ(first ? first->id : "none", test.active.empty() ? "none" : test.active.front());
    }
}

TEST_F(FindObjectsTest, ChangesMadeDuringAFrameAreSeenInTheSameFrame) {
    // Searches three times within one Update: before any change, after an object is added and
    // after one is destroyed. It stores ids and not pointers, so the results can be read after the
    // victim is gone.
    struct Changer : Component {
        std::vector<Names> seen;
        GameObject* victim = nullptr;
        void Update() override {
            seen.push_back(Ids(FindObjectsOfType<Marker>()));
            Mark(GameObject::Create("new"), "new");
            seen.push_back(Ids(FindObjectsOfType<Marker>()));
            Destroy(victim);
            seen.push_back(Ids(FindObjectsOfType<Marker>()));
        }
    };
    auto* changer = GameObject::Create("changer")->AddComponent<Changer>();
    changer->victim = a;
    rt.Frame(0.01f);
    EXPECT_EQ(changer->seen, (std::vector<Names>{{"a", "b", "c"}, {"a", "b", "c", "new"}, {"b", "c", "new"}}));
}

TEST_F(FindObjectsTest, KindsAndRuntimesKeepAnswersApart) {
    Mark(a, "plain");
    a->AddComponent<OtherMarker>([](OtherMarker& m) { m.id = "other"; });
    // Markers come object by object, and within an object in the order they were added, so all
    // three on a precede b.
    EXPECT_EQ(Active(), (Names{"a", "plain", "other", "b", "c"}));
    Names others;
    for (auto* m : FindObjectsOfType<OtherMarker>()) others.push_back(m->id);
    EXPECT_EQ(others, (Names{"other"})) << "each kind has an answer of its own";
    {
        // Constructing a runtime makes it the current one, and searches then see only its objects.
        // Its end at the brace brings back the first runtime with its scene unchanged.
        Runtime inner;
        EXPECT_TRUE(Active().empty()) << "a new runtime has a scene of its own";
        Mark(GameObject::Create("inner"), "inner");
        EXPECT_EQ(Active(), (Names{"inner"}));
    }
    EXPECT_EQ(Active(), (Names{"a", "plain", "other", "b", "c"})) << "back to the first runtime when the inner one ends";
}

}  // namespace
