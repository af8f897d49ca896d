#pragma once
// BW_JSON_FIELDS(a, b, c) inside a struct declares which fields both JSON serialisers
// see, in the order given (the declaration order is the order of the JSON members).
//
//     struct BagItem {
//         std::string itemName;
//         int count = 0;
//         BW_JSON_FIELDS(itemName, count)
//     };

// Expands a macro once per argument; the nested rescans allow up to 256 fields.
#define BW_JSON_PARENS ()
#define BW_JSON_EXPAND(...) BW_JSON_EXPAND4(BW_JSON_EXPAND4(BW_JSON_EXPAND4(BW_JSON_EXPAND4(__VA_ARGS__))))
#define BW_JSON_EXPAND4(...) BW_JSON_EXPAND3(BW_JSON_EXPAND3(BW_JSON_EXPAND3(BW_JSON_EXPAND3(__VA_ARGS__))))
#define BW_JSON_EXPAND3(...) BW_JSON_EXPAND2(BW_JSON_EXPAND2(BW_JSON_EXPAND2(BW_JSON_EXPAND2(__VA_ARGS__))))
#define BW_JSON_EXPAND2(...) BW_JSON_EXPAND1(BW_JSON_EXPAND1(BW_JSON_EXPAND1(BW_JSON_EXPAND1(__VA_ARGS__))))
#define BW_JSON_EXPAND1(...) __VA_ARGS__
#define BW_JSON_FOR_EACH(macro, ...) __VA_OPT__(BW_JSON_EXPAND(BW_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define BW_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(BW_JSON_FOR_EACH_AGAIN BW_JSON_PARENS(macro, __VA_ARGS__))
#define BW_JSON_FOR_EACH_AGAIN() BW_JSON_FOR_EACH_STEP

#define BW_JSON_VISIT_FIELD(field) visit(#field, self.field);

// Calls visit(name, member) for each listed field; Self may be const or not, so one
// list serves writing and reading.
#define BW_JSON_FIELDS(...)                                            \
    template <class BwJsonSelf, class BwJsonVisitor>                   \
    static void BwJsonVisitFields(BwJsonSelf& self, BwJsonVisitor&& visit) { \
        BW_JSON_FOR_EACH(BW_JSON_VISIT_FIELD, __VA_ARGS__)             \
    }

namespace engine::json {

namespace detail {
struct AnyFieldVisitor {
    template <class Field>
    void operator()(const char*, Field&) const {}
};
}  // namespace detail

// A type whose fields were declared with BW_JSON_FIELDS; "serialisable" for the save files.
template <class T>
concept Record = requires(T& value) { T::BwJsonVisitFields(value, detail::AnyFieldVisitor{}); };

}  // namespace engine::json
