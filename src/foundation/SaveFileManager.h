#pragma once
// One saved record per game mode, as JSON text of the general serialiser in the
// settings store: "ChuangZao" when "GameMode" is 1, else "ShengCun".
#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "engine/platform/Debug.h"
#include "engine/settings/Settings.h"
#include "foundation/FrameworkExceptions.h"
#include "foundation/TypeName.h"

namespace FrameWork::Manager {

// T is serialisable when its fields are declared with BW_JSON_FIELDS.
template <class T>
class SaveFileManager {
public:
    static constexpr const char* FilePath = "GameData";
    static constexpr int MaxSize = 8192;

    // Stores obj under the current mode's key and saves the store to disk, so a saved
    // world survives a crash. False when the store refused it (already logged).
    // `encryption` has no effect. Throws CanNotCastException when T is not serialisable.
    static bool Save(const T& obj, bool encryption = false) {
        if constexpr (!engine::json::Record<T>) {
            throw NotSerializable();
        } else {
            return engine::Settings::SetString(Key(), engine::json::ToJson(obj)) && engine::Settings::Save();
        }
    }

    // The current mode's record; nothing when none (or an empty text) is stored.
    // Throws CanNotCastException when T is not serialisable, and JsonError when the
    // stored value cannot be read as the record (text that does not parse, has the wrong
    // shape or repeats a member, or a value not stored as text); that value is first copied
    // to "<key>.bad", because the next Save would replace it.
    static std::optional<T> Load(bool encryption = false) {
        if constexpr (!engine::json::Record<T>) {
            throw NotSerializable();
        } else {
            std::string key = Key();
            auto stored = engine::Settings::GetText(key);
            if (!stored) return std::nullopt;
            if (!stored->unreadable.empty()) {
                KeepUnreadable(key, stored->text, stored->unreadable);
                throw engine::json::JsonError("the record is not JSON text: " + stored->unreadable);
            }
            if (stored->text.empty()) return std::nullopt;
            try {
                return engine::json::FromJson<T>(stored->text);
            } catch (const engine::json::JsonError& e) {
                KeepUnreadable(key, stored->text, e.what());
                throw;
            }
        }
    }

    // The key of the current game mode's record.
    static std::string Key() { return engine::Settings::GetInt("GameMode", 0) == 1 ? "ChuangZao" : "ShengCun"; }

    // Copies the stored value of the current mode's record to "<key>.bad", since the next Save
    // would replace it: for a record that cannot be read, or that its reader refuses.
    static void KeepUnreadable(const std::string& why) {
        const std::string key = Key();
        auto stored = engine::Settings::GetText(key);
        KeepUnreadable(key, stored ? stored->text : std::string(), why);
    }

private:
    // Logged once the copy has been tried, so that the line says what became of it.
    static void KeepUnreadable(const std::string& key, const std::string& text, const std::string& why) {
        const std::string copy = key + ".bad";
        const std::string head = "SaveFileManager: the record under \"" + key + "\" cannot be read (" + why + "); ";
        auto kept = engine::Settings::GetText(copy);
        if (kept && kept->unreadable.empty() && kept->text == text) {
            engine::Debug::LogError(head + "a copy was already kept under \"" + copy + "\"");
            return;
        }
        if (!engine::Settings::SetString(copy, text) || !engine::Settings::Save()) {
            engine::Debug::LogError(head + "keeping a copy under \"" + copy +
                                    "\" failed: " + engine::Settings::LastError());
            return;
        }
        engine::Debug::LogError(head + "a copy is kept under \"" + copy + "\"");
    }

    static Exceptions::CanNotCastException NotSerializable() {
        return Exceptions::CanNotCastException(Tools::FullTypeName<T>() + " is not serializable.");
    }
};

}  // namespace FrameWork::Manager
