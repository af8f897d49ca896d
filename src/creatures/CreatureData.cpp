/*
 * Turns the creature file's JSON text into friendly and hostile templates. Load fetches the text
 * and passes it to Read, which parses it and runs ReadList once for each list. The readers of
 * single entries throw on a missing or mistyped field; ReadList catches that entry by entry, so a
 * bad one costs only itself. Text that does not parse to an object gives two empty lists.
 */
#include "creatures/CreatureData.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"

namespace creaturedata {
namespace {

using nlohmann::json;

glm::vec3 Vec3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

engine::Color ColorOf(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), 1}; }

CreatureModel ReadModel(const json& j) {
    CreatureModel m;
    m.body = Vec3(j.at("body"));
    m.head = Vec3(j.at("head"));
    // The one optional field of the model: absent means 4, but a present value of the wrong type
    // still throws.
    m.legs = j.value("legs", 4);
    if (m.legs != 2 && m.legs != 4) throw std::runtime_error("legs must be 2 or 4");
    m.legLength = j.at("legLength").get<float>();
    m.legWidth = j.at("legWidth").get<float>();
    m.bodyColor = ColorOf(j.at("bodyColor"));
    m.headColor = ColorOf(j.at("headColor"));
    m.legColor = ColorOf(j.at("legColor"));
    return m;
}

CreatureTemplate ReadCreature(const json& j, bool friendly) {
    CreatureTemplate t;
    t.name = j.at("name").get<std::string>();
    t.friendly = friendly;
    t.walkSpeed = j.at("walkSpeed").get<float>();
    t.runSpeed = j.at("runSpeed").get<float>();
    t.maxBlood = j.at("maxBlood").get<int>();
    // IEnemy divides by its maxBlood to fill the health bar, so zero must not get through.
    if (t.maxBlood <= 0) throw std::runtime_error("maxBlood must be positive");
    t.attacks = j.at("attacks").get<int>();
    t.defence = j.at("defence").get<int>();
    t.attackDistance = j.at("attackDistance").get<float>();
    for (const json& d : j.at("dropList"))
        t.dropList.push_back({d.at("itemName").get<std::string>(), d.at("probability").get<float>(), d.at("count").get<int>()});
    t.model = ReadModel(j.at("model"));
    return t;
}

std::vector<CreatureTemplate> ReadList(const json& document, const std::string& file, const char* member, bool friendly) {
    std::vector<CreatureTemplate> out;
    // An absent list is allowed and gives no creatures, without a log line.
    if (!document.contains(member)) return out;
    const json& list = document.at(member);
    if (!list.is_array()) {
        engine::Debug::LogError(file + ": " + member + " is not a list");
        return out;
    }
    // The logged index is the place in the file, from 0, and counts skipped entries too:
    // hostile[2] is the third entry even if the first was dropped.
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            out.push_back(ReadCreature(list[i], friendly));
        } catch (const std::exception& e) {
            engine::Debug::LogError(file + ": " + member + "[" + std::to_string(i) + "] skipped: " + e.what());
        }
    }
    return out;
}

}  // namespace

CreatureTemplates Read(const std::string& text, const std::string& file) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        engine::Debug::LogError(file + " cannot be read: " + e.what());
        return {};
    }
    if (!document.is_object()) {
        engine::Debug::LogError(file + " cannot be read: not an object");
        return {};
    }
    return {ReadList(document, file, "friendly", true), ReadList(document, file, "hostile", false)};
}

CreatureTemplates Load() {
    auto text = engine::Resources::LoadText(kCreaturesFile);
    if (!text) {
        engine::Debug::LogError(std::string(kCreaturesFile) + " is missing");
        return {};
    }
    return Read(*text, kCreaturesFile);
}

}  // namespace creaturedata
