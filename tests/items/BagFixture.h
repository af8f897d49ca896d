#pragma once
// A bag manager and a player manager on a bare runtime, with the game's own catalogue, in
// survival mode. Lists are written as {"name", count} pairs.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/settings/Settings.h"
#include "items/DesignData.h"
#include "items/New_BagManager.h"
#include "survival/New_PlayerManager.h"

namespace bagtest {

using Entries = std::vector<std::pair<std::string, int>>;

class BagFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::DeleteAll();
        engine::Settings::SetInt("GameMode", 0);
        static const auto catalogue = designdata::LoadItems();
        bag = engine::GameObject::Create("BagManager")->AddComponent<New_BagManager>(
            [](New_BagManager& b) { b.itemInforList = catalogue; });
        player = engine::GameObject::Create("player")->AddComponent<New_PlayerManager>();
    }
    void TearDown() override { engine::Settings::DeleteAll(); }

    void Fill(std::vector<std::shared_ptr<BagItem>>& list, const Entries& entries) {
        list.clear();
        for (const auto& [name, count] : entries) list.push_back(bag->CreatBagItem(name, count));
    }
    static Entries Of(const std::vector<std::shared_ptr<BagItem>>& list) {
        Entries out;
        for (const auto& e : list) out.emplace_back(e->itemName, e->count);
        return out;
    }
    // n distinct entries of one item each, named after catalogue blocks none of the tests add.
    static Entries Distinct(int n) {
        static const char* names[] = {"砖块", "石砖", "苔石", "黑曜石", "木箱", "灯", "红花", "黄花", "蓝花", "草丛",
                                      "树苗", "红蘑菇", "棕蘑菇", "枯灌木", "白色羊毛", "红色羊毛", "蓝色羊毛", "黄色羊毛",
                                      "熔炉", "白桦木板", "深色木板", "沙砾"};
        Entries out;
        for (int i = 0; i < n; ++i) out.emplace_back(names[i], 1);
        return out;
    }

    engine::Runtime runtime;
    New_BagManager* bag = nullptr;
    New_PlayerManager* player = nullptr;
};

}  // namespace bagtest
