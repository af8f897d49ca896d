#pragma once
// The three switches of the singleton bases, as marker base classes of the concrete class:
//   class EventCenter : public SingletonBase<EventCenter>, public LazyInitializeAttribute
#include <string>
#include <type_traits>

namespace FrameWork::Attributes {

// Instance creates the singleton on first access.
struct LazyInitializeAttribute {};

// A component singleton that does not survive scene loads.
struct CanBeDestroyAttribute {};

// A later instance replaces the earlier one instead of failing. A class may give its
// reason as `static constexpr const char* AllowMultipleReason`.
struct AllowMultipleInitializeAttribute {
    AllowMultipleInitializeAttribute() = default;
    // Inspecting the switch writes the warning with the reason.
    static void Warn(const std::string& reason = "For Testing");
};

template <class T>
inline constexpr bool IsLazyInitialize = std::is_base_of_v<LazyInitializeAttribute, T>;
template <class T>
inline constexpr bool IsCanBeDestroy = std::is_base_of_v<CanBeDestroyAttribute, T>;
template <class T>
inline constexpr bool IsAllowMultipleInitialize = std::is_base_of_v<AllowMultipleInitializeAttribute, T>;

template <class T>
std::string AllowMultipleReason() {
    if constexpr (requires { T::AllowMultipleReason; }) {
        return T::AllowMultipleReason;
    } else {
        return "For Testing";
    }
}

}  // namespace FrameWork::Attributes
