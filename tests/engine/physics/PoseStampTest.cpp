// A pose stamp tells a moved or re-parented transform from one left alone, however the change
// was made and wherever along the chain, and a value set again to itself from a move.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PoseStamp.h"

using namespace engine;

namespace {

using Change = PoseStamp::Change;

// Stamps the leaf of a three-deep chain, changes one transform and checks whether Compare answers
// None, Moved or Reparented. Each case builds a new chain, so changes do not add up from one to
// the next. The transform `apart` stands outside the chain and serves both as an unrelated mover
// and as a new parent. Both tests create the runtime before the chain, because the chain's objects
// are made while it is current.
struct Chain {
    Transform* top = GameObject::Create("top")->transform();
    Transform* middle = GameObject::Create("middle")->transform();
    Transform* leaf = GameObject::Create("leaf")->transform();
    Transform* apart = GameObject::Create("apart")->transform();
    Chain() {
        middle->SetParent(top, false);
        leaf->SetParent(middle, false);
        top->setLocalPosition({1, 2, 3});
        leaf->setLocalPosition({0, 0, 4});
    }
};

TEST(PoseStampTest, SeesEveryChangeAlongTheChainAndNothingElse) {
    Runtime rt;
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
        Change expected;
    };
    const Case cases[] = {
        {"nothing", [](Chain&) {}, Change::None},
        {"another transform moved", [](Chain& c) { c.apart->setLocalPosition({9, 9, 9}); }, Change::None},
        {"the leaf set to where it is", [](Chain& c) { c.leaf->setLocalPosition({0, 0, 4}); }, Change::None},
        {"the top set to where it is", [](Chain& c) { c.top->setPosition(c.top->position()); }, Change::None},
        {"the leaf moved", [](Chain& c) { c.leaf->setLocalPosition({0, 0, 5}); }, Change::Moved},
        {"the top moved", [](Chain& c) { c.top->Translate({0, 1, 0}); }, Change::Moved},
        {"the middle turned", [](Chain& c) { c.middle->Rotate({0, 30, 0}); }, Change::Moved},
        {"the middle scaled", [](Chain& c) { c.middle->setLocalScale({2, 2, 2}); }, Change::Moved},
        {"the middle put under another", [](Chain& c) { c.middle->SetParent(c.apart); }, Change::Reparented},
        {"the leaf taken to the root", [](Chain& c) { c.leaf->SetParent(nullptr); }, Change::Reparented},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        Chain chain;
        PoseStamp stamp;
        // The leaf is stamped although many cases change an ancestor: the stamp has to cover the
        // whole chain above the transform it is given.
        stamp.Capture(chain.leaf);
        EXPECT_EQ(stamp.Compare(chain.leaf), Change::None);
        test.apply(chain);
        EXPECT_EQ(stamp.Compare(chain.leaf), test.expected);
        // Compare must not take the pose it finds as the new baseline, or this second call would
        // answer None.
        EXPECT_EQ(stamp.Compare(chain.leaf), test.expected) << "asked again";
        // Once the values matched after a change, a later move is still seen.
        chain.top->setLocalPosition(chain.top->localPosition() + glm::vec3(0, 0, 1));
        // In the two re-parenting cases the top is no longer above the leaf, so its move cannot
        // reach it; the answer there comes from the changed parent, which is still reported.
        EXPECT_NE(stamp.Compare(chain.leaf), Change::None);
    }
}

TEST(PoseStampTest, AnotherTransformIsNeverTakenForTheOneStamped) {
    Runtime rt;
    Chain chain;
    PoseStamp stamp;
    stamp.Capture(chain.leaf);
    // Neither transform has changed since the capture, so identity alone has to decide this.
    EXPECT_EQ(stamp.Compare(chain.apart), Change::Reparented);
    EXPECT_EQ(stamp.Compare(nullptr), Change::Reparented);
    PoseStamp empty;
    // A stamp that never captured anything stands for no transform, and so matches null.
    EXPECT_EQ(empty.Compare(nullptr), Change::None);
}

}  // namespace
