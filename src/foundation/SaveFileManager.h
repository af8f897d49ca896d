#pragma once
// One saved record per game mode, as JSON text of the general serialiser in the
// settings store: "ChuangZao" when "GameMode" is 1, else "ShengCun".
#include <optional>
#include <set>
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
    // world survives a crash. False when it could not (logged; LastFailure says why), and
    // while an unreadable record under the key could not be copied aside: a save would lose it.
    // `encryption` has no effect. Throws CanNotCastException when T is not serialisable.
    static bool Save(const T& obj, bool encryption = false) {
        if constexpr (!engine::json::Record<T>) {
            throw NotSerializable();
        } else {
            const std::string key = Key();
            if (!MayReplace(key)) return false;
            if (engine::Settings::SetString(key, engine::json::ToJson(obj)) && engine::Settings::Save()) return true;
            LastSaveFailure() = engine::Settings::LastFailure();
            return false;
        }
    }

    // As Save, for a save point in play: obj (the caller's copy) is serialised and stored by the
    // store's next save, which Settings::SaveInBackground makes off the frame; its failure comes
    // from Settings::TakeBackgroundFailure. False when the record may not be replaced now.
    static bool SaveLater(T obj) {
        if constexpr (!engine::json::Record<T>) {
            throw NotSerializable();
        } else {
            const std::string key = Key();
            if (!MayReplace(key)) return false;
            engine::Settings::SetStringLater(key, [obj = std::move(obj)] { return engine::json::ToJson(obj); });
            return true;
        }
    }

    // Why the last Save failed, for the player.
    static engine::Settings::Failure LastFailure() { return LastSaveFailure(); }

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
            UnkeptKeys().erase(key);  // judged afresh from what is stored now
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
    // False while an unreadable record under key has not been copied aside; the copy is tried
    // again first, since the disk may have room by now.
    static bool MayReplace(const std::string& key) {
        if (UnkeptKeys().count(key) == 0) return true;
        auto stored = engine::Settings::GetText(key);
        if (stored && !KeepUnreadable(key, stored->text, "it could not be kept before")) {
            const auto cause = engine::Settings::LastFailure();
            LastSaveFailure() = {cause.problem, "the unreadable record under \"" + key +
                                                    "\" could not be kept aside, so it is not replaced: " + cause.text};
            engine::Debug::LogError("SaveFileManager: " + LastSaveFailure().text);
            return false;
        }
        UnkeptKeys().erase(key);
        return true;
    }

    // Logged once the copy has been tried, so that the line says what became of it. False when
    // it failed; the key is then kept from being saved over until a copy succeeds.
    static bool KeepUnreadable(const std::string& key, const std::string& text, const std::string& why) {
        const std::string copy = key + ".bad";
        const std::string head = "SaveFileManager: the record under \"" + key + "\" cannot be read (" + why + "); ";
        auto kept = engine::Settings::GetText(copy);
        if (kept && kept->unreadable.empty() && kept->text == text) {
            engine::Debug::LogError(head + "a copy was already kept under \"" + copy + "\"");
            return true;
        }
        if (!engine::Settings::SetString(copy, text) || !engine::Settings::Save()) {
            engine::Debug::LogError(head + "keeping a copy under \"" + copy +
                                    "\" failed: " + engine::Settings::LastError() + "; the record is not saved over");
            UnkeptKeys().insert(key);
            return false;
        }
        engine::Debug::LogError(head + "a copy is kept under \"" + copy + "\"");
        return true;
    }

    // Per record type, as the class's other state: keys whose unreadable record is not yet kept.
    static std::set<std::string>& UnkeptKeys() {
        static std::set<std::string> keys;
        return keys;
    }
    static engine::Settings::Failure& LastSaveFailure() {
        static engine::Settings::Failure failure;
        return failure;
    }

    static Exceptions::CanNotCastException NotSerializable() {
        return Exceptions::CanNotCastException(Tools::FullTypeName<T>() + " is not serializable.");
    }
};

}  // namespace FrameWork::Manager
